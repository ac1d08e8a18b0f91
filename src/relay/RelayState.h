#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winaccess/ChatMessage.h"
#include "winaccess/WindowModel.h"

namespace pelmo::relay {

using TimePoint = std::chrono::system_clock::time_point;

// The channel a reply from the phone came by, and an answer to the owner goes back by.
enum class ReplyChannel { Sms, Fetion };

// A reply typed into a chat and not yet seen on its page.
struct AwaitedReply {
    std::string text;
    int ticksLeft = 0;
    ReplyChannel from = ReplyChannel::Sms;
};

// A short answer to the owner's phone about a reply that did not reach its chat.
struct OwnerAnswer {
    ReplyChannel channel = ReplyChannel::Sms;
    std::string text;
    TimePoint queuedAt{};
};

// What the relay keeps for one chat, from the first reading of its page until the
// last text queued for it has gone out: queued text belongs to the messages read,
// not to the window, so a chat closed before the next forward loses nothing.
struct ChatRecord {
    std::int32_t number = 0;
    std::string customerName;
    // The last message taken up from the page; empty until one was.
    winaccess::ChatMessage lastMessage;
    // Open when monitoring started: its first read takes the newest message only.
    bool newestOnly = false;
    TimePoint firstSeen{};
    // Customer text waiting to be forwarded.
    std::string pendingText;
    std::vector<AwaitedReply> awaitedReplies;
};

// What the relay keeps for one open SMS window.
struct SmsRecord {
    // The last history message taken up through this window; empty until one was.
    winaccess::ChatMessage lastMessage;
};

// The relay's own state for the run, owned by the application.
struct RelayState {
    // By chat number, which is the order of discovery.
    std::map<std::int32_t, ChatRecord> chats;

    // The record of an open chat window, made at its first sighting.
    ChatRecord& chatFor(const winaccess::ChatWindow& window, TimePoint now);
    ChatRecord* chat(std::int32_t number);
    // Marks the chats open now as open when monitoring started, and a Fetion chat
    // window not read before as read up to fetionHistoryNow, what it shows now.
    void monitoringStarted(const winaccess::WindowModel& model, std::string fetionHistoryNow,
                           TimePoint now);
    // Drops the records whose window has gone once nothing waits for them.
    void dropFinished(const winaccess::WindowModel& model);

    // Status lines said once per cause (and chat) until the cause clears: true the
    // first time.
    bool firstTime(std::string_view cause, std::int32_t chat = -1);
    void clearCause(std::string_view cause);
    void clearChat(std::int32_t chat);
    void clearAllCauses() { said.clear(); }
    std::set<std::pair<std::string, std::int32_t>> said;

    // By the SMS window's handle, while the window model holds it.
    std::map<winaccess::WindowHandle, SmsRecord> smsWindows;
    // The record of an SMS window the model holds, made at its first reading.
    SmsRecord& smsFor(winaccess::WindowHandle window) { return smsWindows[window]; }
    // Drops the records of SMS windows the model no longer holds.
    void dropGoneSmsWindows(const winaccess::WindowModel& model);
    // The msgid of the last SMS history message taken up, in any SMS window: the
    // client's SMS history outlives its windows, so a reopened window is read on
    // from there.
    std::string smsHistoryLastId;

    // The SMS window asked for by a watch pass, to be found by the next ticks.
    bool smsWindowRequested = false;
    TimePoint smsWindowRequestedAt{};
    // Whether the last SMS window seen said a phone is bound (true until one says not).
    bool smsPhoneBound = true;
    // SMS windows asked for in a row that did not show, for the client's main window.
    int smsWindowMisses = 0;
    winaccess::WindowHandle smsWindowsClient = winaccess::kNoWindow;

    // The Fetion chat window whose history has been read and the history as it was
    // read last; entries taken up lately, so that a reopened window showing them
    // again does not deliver them twice.
    winaccess::WindowHandle fetionWindowRead = winaccess::kNoWindow;
    std::string fetionHistoryText;
    std::set<std::string> fetionEntriesTaken;
    std::vector<std::string> fetionEntriesOrder;
    // The history box's length as it reported it when last read.
    winaccess::WindowHandle fetionLengthBox = winaccess::kNoWindow;
    int fetionLength = 0;
    // Remembers an entry taken up (the oldest are forgotten); false when it was already.
    // Only a window found anew is checked against them: the same text can come twice.
    bool takeFetionEntry(const std::string& entry);

    // Answers to the owner waiting for the next forwarding step, oldest first.
    std::vector<OwnerAnswer> ownerAnswers;

    // Whether the owner has the Fetion chat window shown (the main window's button).
    bool fetionChatShown = false;

    // The channels' programs were seen running in this run.
    bool clientSeen = false;
    bool fetionSeen = false;
    // Channel conditions shown while they last, those the owner was told of while they
    // last, and when he was last told of each.
    std::set<std::string> conditions;
    std::set<std::string> ownerTold;
    std::map<std::string, TimePoint> ownerToldAt;
};

}  // namespace pelmo::relay
