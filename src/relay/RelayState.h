#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/RelayJournal.h"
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
    // Its row in the journal (0: none), and the channel the reply came by.
    std::int64_t journalId = 0;
    ReplyChannel from = ReplyChannel::Sms;
};

// A forward that was being sent when the program ended before its outcome was
// recorded: the peer's own history tells whether it went.
struct UnsureSend {
    store::JournalSend send;
    // The journal ids of the messages it carried (the first of the chat's queue).
    std::vector<std::int64_t> ids;
    // Looks at the peer's history that found nothing to go by.
    int looks = 0;
};

// A short answer to the owner's phone about a reply that did not reach its chat.
struct OwnerAnswer {
    ReplyChannel channel = ReplyChannel::Sms;
    std::string text;
    TimePoint queuedAt{};
    // Its row in the journal (0: none), kept until it goes.
    std::int64_t journalId = 0;
};

// What the relay keeps for one chat, from the first reading of its page until the
// last text queued for it has gone out: queued text belongs to the messages read,
// not to the window, so a chat closed before the next forward loses nothing.
struct ChatRecord {
    std::int32_t number = 0;
    std::string customerName;
    // The last message taken up from the customer's page (in this run or, through the
    // journal, before), and when; empty until one was.
    winaccess::ChatMessage lastMessage;
    TimePoint lastTakenAt{};
    // The messages taken up with the last one's clock second, oldest first (it last):
    // a page that no longer holds it tells by them what of that second it has seen.
    std::vector<winaccess::ChatMessage> lastSecond;
    // Open when monitoring started, and nothing known of it: its first read takes the
    // newest message only.
    bool newestOnly = false;
    TimePoint firstSeen{};
    // Its page was read and held no message: whatever comes later is new.
    bool pageSeenEmpty = false;
    // The window whose page was read last, and whether one was read since the start.
    winaccess::WindowHandle window = winaccess::kNoWindow;
    bool pageRead = false;
    // Its number is written into the journal.
    bool numberRecorded = false;
    // Open as monitoring started after a restart, and nothing known of it: what came
    // from this moment on is new (the program was not there to see it).
    TimePoint newSince{};
    // Customer text waiting to be forwarded, and the journal ids of its messages.
    std::string pendingText;
    std::vector<std::int64_t> pendingIds;
    std::vector<AwaitedReply> awaitedReplies;
    // After a crash: the forward that may have gone, and replies that may have been
    // typed, both settled against what the peers show.
    std::optional<UnsureSend> unsureSend;
    std::vector<store::JournalReply> unsureReplies;
    // When a text was last forwarded or a reply typed with its number.
    TimePoint usedAt{};

    // Whether anything still waits on the record (it outlives its window then).
    bool waiting() const {
        return !pendingText.empty() || !awaitedReplies.empty() || unsureSend ||
               !unsureReplies.empty();
    }
};

// The last message taken up from a customer's page, kept across windows and restarts.
struct Anchor {
    winaccess::ChatMessage message;
    TimePoint takenAt{};
    // As ChatRecord::lastSecond; not journaled (after a restart the message alone).
    std::vector<winaccess::ChatMessage> lastSecond;
};

// What the relay keeps for one open SMS window.
struct SmsRecord {
    // The last history message taken up through this window; empty until one was.
    winaccess::ChatMessage lastMessage;
};

// How long an anchor says where a page was left: older, it says nothing of a page
// whose times carry no date.
inline constexpr std::chrono::hours kAnchorFresh{23};

// The relay's own state, owned by the application; what must outlive the run is
// written to the journal as it changes.
struct RelayState {
    // Relay ticks with monitoring on so far, and whether the desktop told of its
    // window changes at the last one (pages are then read only when something says
    // they changed, and each once in a while).
    long ticks = 0;
    bool windowSignals = false;

    // By chat number. A record lives while its customer holds the number: the day, or
    // longer while something waits on it.
    std::map<std::int32_t, ChatRecord> chats;
    // By customer name.
    std::map<std::string, Anchor> anchors;

    // The record of an open chat window, made at its first sighting (taking up the
    // customer's anchor when there is one; made is set then).
    ChatRecord& chatFor(const winaccess::ChatWindow& window, TimePoint now, bool* made = nullptr);
    ChatRecord* chat(std::int32_t number);
    // Marks the chats open now of which nothing (recent) is known as open when
    // monitoring started, and a Fetion chat window not read before as read up to
    // fetionHistoryNow, what it shows now, unless the journal says where it was left.
    void monitoringStarted(const winaccess::WindowModel& model, std::string fetionHistoryNow,
                           TimePoint now);
    // Whether the record's last message says where its page was left: taken in this
    // run, or lately enough that a page's clocks still tell.
    bool anchorUsable(const ChatRecord& r, TimePoint now) const {
        return !r.lastMessage.msgId.empty() &&
               (r.lastTakenAt >= runStartedAt || now - r.lastTakenAt < kAnchorFresh);
    }
    // Drops the records of numbers no longer given once nothing waits for them.
    void dropFinished(const winaccess::WindowModel& model);

    // Where the relay's state is recorded (none: in memory only), the failure the
    // status box was told of until a write succeeds again, and the messages and
    // replies not settled yet, by journal id.
    store::RelayJournal* journal = nullptr;
    std::optional<store::StoreError> journalError;
    std::map<std::int64_t, store::JournalMessage> openMessages;
    std::map<std::int64_t, store::JournalReply> openReplies;
    // Ids when there is no journal to hand them out.
    std::int64_t nextLocalId = 1;
    // The day the chat numbers belong to ("YYYY-MM-DD").
    std::string numberDay;
    // When this run started, and whether it goes on from a journal (then what the
    // histories show is read from where the journal left them, also at start).
    TimePoint runStartedAt{};
    bool resumed = false;
    // After a restart: a little before the last run was last known to be running.
    // Pages and histories nothing is known of give what came since then; taken by the
    // first start of monitoring.
    TimePoint resumeFrom{};
    // Where an SMS history nothing is known of is read from: the start, or after a
    // crash that moment before the last run was last known to run.
    TimePoint historiesSince{};
    // Every chat page open since monitoring started has been read: from then on each
    // journal write says the pages were read up to its time, which is where the next
    // start after a crash takes up what came. Until then the journal keeps the time
    // the last run that read left there, so a life too short to read a page moves it
    // not.
    bool pagesCaughtUp = false;
    bool everyPageRead(const winaccess::WindowModel& model) const;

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
    // The last SMS history message taken up, in any SMS window: the client's SMS
    // history outlives its windows, so a reopened window is read on from there (by
    // its msgid; by its clock for a page reloaded with new ids), and when it was taken.
    winaccess::ChatMessage smsHistoryLast;
    TimePoint smsHistoryLastAt{};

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
    // The last entry of the Fetion history as last read. From the journal at start
    // (fetionAnchored): the window found next is read on from there, so a window still
    // open across a restart gives what came meanwhile.
    std::string fetionLastEntry;
    bool fetionAnchored = false;
    // Remembers an entry taken up (the oldest are forgotten); false when it was already.
    // Only a window found anew is checked against them: the same text can come twice.
    bool takeFetionEntry(const std::string& entry);
    // Whether an entry was taken up, whole or as its start (read while the rest of it
    // had not come yet).
    bool fetionEntryTaken(std::string_view entry) const;

    // Replies taken while the journal could not write their rows, by journal id: typed
    // once a write goes through (typed before, a crash would type them again).
    std::vector<std::int64_t> heldReplies;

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
    // When an SMS window was last opened for a notice on the Fetion channel.
    TimePoint noticeSmsWindowTried{};
};

}  // namespace pelmo::relay
