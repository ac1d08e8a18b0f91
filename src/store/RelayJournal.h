#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "store/ConfigStore.h"

// The relay's journal: what the relay has taken up, queued, sent and typed, kept on
// disk in db/relay.db beside the settings so that a restart, a crash or a power cut
// loses nothing and repeats nothing. The relay writes one change at a time, each in
// one transaction; the delivery record reads the day's rows through a connection of
// its own.
namespace pelmo::store {

// Milliseconds since 1970 (UTC); 0 for none.
using JournalTime = std::int64_t;

// The moment a journal time names. A file may hold any number there: before 1970 is
// none (the clock's zero), past 2100 is 2100, so that no arithmetic on it overflows.
std::chrono::system_clock::time_point JournalTimePoint(JournalTime t);

// A customer's last message taken from his chat page: where a page is read back to.
struct JournalAnchor {
    std::string customer;
    std::string msgId;
    std::string sender;
    std::string sentAt;
    std::string text;
    JournalTime takenAt = 0;
    friend bool operator==(const JournalAnchor&, const JournalAnchor&) = default;
};

// A chat number given to a customer on a day ("YYYY-MM-DD"), and when a text was last
// forwarded or a reply typed with it.
struct JournalNumber {
    std::int32_t number = 0;
    std::string customer;
    std::string day;
    JournalTime usedAt = 0;
    friend bool operator==(const JournalNumber&, const JournalNumber&) = default;
};

enum class MessageState {
    Queued,     // waiting to be forwarded (note: why not yet)
    Sending,    // handed to a channel; its outcome is not recorded yet
    Forwarded,  // the channel took it
    Filtered,   // judged advertising (note: which filter)
    Earlier,    // on the page before monitoring started: taken as seen, not forwarded
    Unsent,     // not forwarded, and it will not be (note: why)
};
std::string_view MessageStateName(MessageState state);

// One customer message taken from a chat page.
struct JournalMessage {
    std::int64_t id = 0;  // the order of taking
    std::string day;
    std::int32_t number = 0;
    std::string customer;
    std::string msgId;
    std::string sentAt;
    std::string text;
    JournalTime takenAt = 0;
    MessageState state = MessageState::Queued;
    JournalTime forwardedAt = 0;
    std::string channel;  // "sms" or "fetion" once forwarded
    std::string note;
    std::int64_t sendId = 0;  // the send that carries it
    friend bool operator==(const JournalMessage&, const JournalMessage&) = default;
};

// A forward written into a channel's box whose outcome is not recorded yet. window
// and historyMark say where the peer's history stood as it was sent, so that a
// restart can look there for it.
struct JournalSend {
    std::int64_t id = 0;
    std::int32_t number = 0;
    std::string channel;  // "sms" or "fetion"
    std::string text;     // as written into the box
    std::string window;
    std::string historyMark;
    JournalTime startedAt = 0;
    friend bool operator==(const JournalSend&, const JournalSend&) = default;
};

enum class ReplyState {
    Taken,    // taken from the phone's history, about to be typed (or typed as it died)
    Typed,    // typed into the chat, not yet seen on its page
    Seen,     // seen on the chat page as the shop's message
    Unseen,   // typed, never seen on the page
    Dropped,  // not typed (note: why)
};
std::string_view ReplyStateName(ReplyState state);

// One reply from the owner's phone for a chat.
struct JournalReply {
    std::int64_t id = 0;
    std::string day;
    std::int32_t number = 0;
    std::string customer;
    std::string text;
    std::string channel;  // "sms" or "fetion": how it came
    JournalTime takenAt = 0;
    ReplyState state = ReplyState::Taken;
    JournalTime typedAt = 0;
    JournalTime seenAt = 0;
    std::string window;  // the chat window it was typed into
    std::string note;
    friend bool operator==(const JournalReply&, const JournalReply&) = default;
};

// An answer owed to the owner's phone about a reply that did not reach its chat.
struct JournalAnswer {
    std::int64_t id = 0;
    std::string channel;  // "sms" or "fetion": the way it goes back
    std::string text;
    JournalTime queuedAt = 0;
    friend bool operator==(const JournalAnswer&, const JournalAnswer&) = default;
};

// What a journal holds for the relay to go on from.
struct JournalContents {
    std::map<std::string, std::string> meta;
    std::vector<JournalAnchor> anchors;
    std::vector<JournalNumber> numbers;
    // Messages queued or being sent, oldest first.
    std::vector<JournalMessage> waiting;
    std::vector<JournalSend> sends;
    // Replies taken or typed and not settled.
    std::vector<JournalReply> openReplies;
    // Fetion history entries taken lately, oldest first.
    std::vector<std::string> fetionEntries;
    // Answers owed to the phone, oldest first.
    std::vector<JournalAnswer> answers;
};

// One change: rows written or (nullopt) removed, all in one transaction.
struct JournalChange {
    std::map<std::string, std::string> meta;
    std::map<std::string, std::optional<JournalAnchor>> anchors;
    std::map<std::int32_t, std::optional<JournalNumber>> numbers;
    std::map<std::int64_t, JournalMessage> messages;
    std::map<std::int64_t, std::optional<JournalSend>> sends;
    std::map<std::int64_t, JournalReply> replies;
    std::map<std::string, JournalTime> fetionEntries;
    std::map<std::int64_t, std::optional<JournalAnswer>> answers;

    bool empty() const;
    // Takes in a later change: its rows replace this one's.
    void merge(JournalChange&& later);
};

// What opening the journal found.
struct JournalOpening {
    // Set when it could not be opened or read. With unread, a journal is there that
    // could not be read now (another program holds it): nothing of it is known, so
    // the relay must not go on without it; open again later. Without, there is no
    // file and none could be made: the relay runs in memory, and writes retry.
    std::optional<StoreError> error;
    bool unread = false;
    // Written by a newer Pelmo: kept as it is, read, and never written.
    bool newer = false;
    // What it holds, read as it opened.
    JournalContents contents;
    // Where a damaged journal was moved; a fresh one was started.
    std::filesystem::path keptAside;
    // A journal was there to go on from.
    bool existed = false;
    // The last program on it did not end in order.
    bool crashed = false;
};

// Today's rows for the delivery record.
struct DayRecord {
    std::vector<JournalMessage> messages;  // in the order taken
    std::vector<JournalReply> replies;     // in the order taken
};

class RelayJournal {
  public:
    // Rows older than this many days are removed as the journal opens.
    static constexpr int kDaysKept = 7;

    explicit RelayJournal(platform::Host& host);
    ~RelayJournal();
    RelayJournal(const RelayJournal&) = delete;
    RelayJournal& operator=(const RelayJournal&) = delete;

    // Opens <programFolder>/db/relay.db, creating it when missing, and reads what it
    // holds. A file that is no journal of ours or is damaged is moved aside,
    // untouched, as relay.db.unreadable-<YYYY-MM-DD> and a fresh journal started. A
    // file that cannot be read now is an error (unread), never a fresh journal. One
    // written by a newer version is read and never written. Never throws.
    JournalOpening open(const std::filesystem::path& programFolder);
    bool isOpen() const;
    const std::filesystem::path& file() const { return file_; }

    // What the journal holds; empty when it is not open or cannot be read.
    JournalContents contents();

    // Writes the change, together with every change not written before, in one
    // transaction. On failure nothing is written and the changes wait for the next
    // write (reopening the file first when it could not be opened); the error.
    StoreResult write(JournalChange change);
    // Whether changes wait because a write failed.
    bool behind() const { return !unwritten_.empty(); }
    // A newer version's journal: writes keep nothing and succeed.
    bool readOnly() const { return readOnly_; }
    // Marks the end in order: the next start is no start after a crash.
    StoreResult closeInOrder();

    // Ids for new rows, never handed out twice for one file.
    std::int64_t newMessageId() { return nextMessageId_++; }
    std::int64_t newReplyId() { return nextReplyId_++; }
    std::int64_t newSendId() { return nextSendId_++; }
    std::int64_t newAnswerId() { return nextAnswerId_++; }

  private:
    struct Connection;
    std::optional<StoreError> openFile();
    std::optional<StoreError> readContents(JournalContents& c);
    std::optional<StoreError> writeNow(const JournalChange& change);

    platform::Host& host_;
    std::filesystem::path file_;
    std::unique_ptr<Connection> db_;
    JournalChange unwritten_;
    std::int64_t nextMessageId_ = 1;
    std::int64_t nextReplyId_ = 1;
    std::int64_t nextSendId_ = 1;
    std::int64_t nextAnswerId_ = 1;
    bool readOnly_ = false;
    // The last write found the file held by another program: the next ones do not
    // wait for it (the window's thread is not held), the changes wait instead.
    bool heldLastTime_ = false;
};

// The rows of one day ("YYYY-MM-DD") of the journal in the program folder, read
// through a connection of its own that waits for no writer; nullopt with the error
// when there is no journal or it cannot be read. Safe on any thread.
std::optional<DayRecord> ReadDayRecord(const std::filesystem::path& programFolder,
                                       const std::string& day, StoreError* error = nullptr);

}  // namespace pelmo::store
