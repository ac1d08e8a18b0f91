#pragma once

// The delivery record "消息记录" as the owner reads it: today's customer messages
// chat by chat, what became of each (forwarded when and by which channel, or why
// not), and each reply from the phone with whether it was typed and seen on the
// chat page. Read from the relay's journal through a connection of its own; the
// window only shows the rows made here.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "store/RelayJournal.h"

namespace pelmo::forms {

// What the journal gave for a day.
struct RecordReading {
    enum class Outcome {
        Read,        // rows holds the day (possibly nothing)
        NoJournal,   // no db/relay.db yet
        Unreadable,  // error says why
    };
    std::string day;  // "YYYY-MM-DD"
    Outcome outcome = Outcome::NoJournal;
    store::DayRecord rows;
    std::string error;
};

// Today ("YYYY-MM-DD") on the host's clock, as the relay names its days.
std::string RecordDay(const platform::Host& host);

// Reads the day's rows of the journal in the program folder. Waits for no writer
// (a journal held by one gives Unreadable), so it never holds up the relay. Never
// throws; safe on any thread.
RecordReading ReadRecord(const std::filesystem::path& programFolder, const std::string& day);

inline constexpr int kRecordColumns = 5;
// The list's column captions, in order.
inline constexpr const char* kRecordColumnCaptions[kRecordColumns] = {"时间", "会话", "顾客",
                                                                      "内容", "转发 / 送达"};

struct RecordRow {
    bool reply = false;    // a reply from the phone (else a customer message)
    std::string time;      // when it was taken: the customer wrote, the phone answered
    std::string chat;      // the chat number of the day ("-" for a reply naming none)
    std::string customer;  // the customer
    std::string text;      // one line; a reply's as "回复（短信）：…"
    std::string outcome;   // forwarded / typed and seen, or why not (yet)
    friend bool operator==(const RecordRow&, const RecordRow&) = default;
};

struct DeliveryRecord {
    // One line above the list: the day's counts, or why there is nothing to show.
    std::string summary;
    // Chat by chat in the order the chats first wrote; in a chat, messages and
    // replies in the order they came.
    std::vector<RecordRow> rows;
    // When the rows were made, as a time of day ("14:03:22").
    std::string madeAt;
    friend bool operator==(const DeliveryRecord&, const DeliveryRecord&) = default;
};

// The rows and the line of a reading; times in the host's local time of day.
DeliveryRecord MakeDeliveryRecord(const RecordReading& reading, const platform::Host& host);

}  // namespace pelmo::forms
