/*
 * Turns one day of the relay journal into the delivery record's rows and summary line. ReadRecord
 * checks for the journal file and reports whether it was missing, unreadable or read.
 * MakeDeliveryRecord then groups the messages and replies by chat and orders them. It renders each
 * entry's time, text and outcome as single-line strings in the host's local time. RecordDay
 * supplies the day name that both functions use.
 */
#include "ui/forms/DeliveryRecord.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/ClockValues.h"
#include "platform/Text.h"
#include "store/SqliteFile.h"

namespace pelmo::forms {

namespace {

using store::JournalTime;
using store::MessageState;
using store::ReplyState;

std::string clock(const platform::Host& host, JournalTime t) {
    // A zero time means not set and gives an empty string.
    if (t == 0) return {};
    const platform::Host::Clock::time_point at = store::JournalTimePoint(t);
    const std::string general = host.generalDateTime(at);
    // The general form is the short date, one space, the long time.
    const auto space = general.find(' ');
    // Keeps only the time of day, such as "14:03:22"; if the text has no space, the whole general
    // text is used.
    return space == std::string::npos ? general : general.substr(space + 1);
}

// A text on one line of the list.
std::string oneLine(std::string_view text) {
    std::string line = platform::text::flattenLineBreaks(text);
    // Tabs are replaced too, so every field stays one plain line.
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

std::string channelText(std::string_view channel) {
    if (channel == "sms") return "短信";
    if (channel == "fetion") return "飞信";
    // Unknown channel names are shown as stored.
    return std::string(channel);
}

std::string withNote(std::string head, const std::string& note) {
    return note.empty() ? head : head + "：" + note;
}

std::string messageOutcome(const store::JournalMessage& m, const platform::Host& host) {
    switch (m.state) {
        case MessageState::Forwarded: {
            std::string done = clock(host, m.forwardedAt);
            // A forwarded message with no forwardedAt starts straight at the channel text.
            if (!done.empty()) done += " ";
            done += "已由" + channelText(m.channel) + "转发";
            return m.note.empty() ? done : done + "（" + m.note + "）";
        }
        case MessageState::Queued:
            return withNote("等待转发", m.note);
        case MessageState::Sending:
            return "正在转发";
        case MessageState::Filtered:
            return withNote("已过滤，未转发", m.note);
        case MessageState::Earlier:
            // An Earlier message without a note is explained as already in the chat window at
            // start-up.
            return withNote("未转发", m.note.empty() ? "Pelmo启动时已在聊天窗口中" : m.note);
        case MessageState::Unsent:
            return withNote("未转发", m.note);
    }
    // Reached only for a state outside the enum's named values.
    return {};
}

std::string replyOutcome(const store::JournalReply& r, const platform::Host& host) {
    // Without a typing time, the text is just "已输入".
    const std::string typed = r.typedAt ? clock(host, r.typedAt) + " 已输入" : "已输入";
    switch (r.state) {
        case ReplyState::Taken:
            return "等待输入";
        case ReplyState::Typed:
            return typed + "，尚未在聊天窗口中见到";
        case ReplyState::Seen:
            return typed + "，已在聊天窗口中见到";
        case ReplyState::Unseen:
            return typed + "，未在聊天窗口中见到";
        case ReplyState::Dropped:
            return withNote("未输入", r.note);
    }
    return {};
}

}  // namespace

std::string RecordDay(const platform::Host& host) {
    return store::DateText(host.localDate(host.now()));
}

RecordReading ReadRecord(const std::filesystem::path& programFolder, const std::string& day) {
    RecordReading reading;
    reading.day = day;
    std::error_code ec;
    // This overload of exists does not throw; a path it cannot check counts as absent, which gives
    // NoJournal.
    if (!std::filesystem::exists(programFolder / "db" / "relay.db", ec)) {
        reading.outcome = RecordReading::Outcome::NoJournal;
        return reading;
    }
    store::StoreError error;
    if (auto rows = store::ReadDayRecord(programFolder, day, &error)) {
        reading.outcome = RecordReading::Outcome::Read;
        reading.rows = std::move(*rows);
    } else {
        reading.outcome = RecordReading::Outcome::Unreadable;
        // The store's message, followed by its code in full-width parentheses.
        reading.error = error.message + "（" + std::to_string(error.code) + "）";
    }
    return reading;
}

DeliveryRecord MakeDeliveryRecord(const RecordReading& reading, const platform::Host& host) {
    DeliveryRecord record;
    // The current time is passed as milliseconds since the clock's epoch, the same JournalTime
    // unit that clock() converts back.
    record.madeAt = clock(
        host, std::chrono::duration_cast<std::chrono::milliseconds>(host.now().time_since_epoch())
                  .count());
    switch (reading.outcome) {
        case RecordReading::Outcome::NoJournal:
            record.summary = "还没有消息记录（db\\relay.db 尚未建立）：Pelmo 转发过消息后再来看。";
            return record;
        case RecordReading::Outcome::Unreadable:
            record.summary = "无法读取消息记录（db\\relay.db）：" + reading.error;
            return record;
        case RecordReading::Outcome::Read:
            break;
    }
    const auto& messages = reading.rows.messages;
    const auto& replies = reading.rows.replies;
    if (messages.empty() && replies.empty()) {
        record.summary = reading.day + "：今天还没有顾客消息。";
        return record;
    }

    // One entry per message or reply, keyed by its chat and when it came.
    struct Entry {
        JournalTime at;
        int kind;  // 0 message, 1 reply: a message before a reply of the same moment
        std::int64_t id;
        RecordRow row;
    };
    using Chat = std::pair<std::int32_t, std::string>;
    // A chat is a (number, customer) pair, so one number with two customers makes two chats, and a
    // reply numbered below zero forms a chat of its own.
    std::map<Chat, std::vector<Entry>> chats;
    std::size_t forwarded = 0;
    for (const auto& m : messages) {
        // Adding the bool counts 1 for each forwarded message.
        forwarded += m.state == MessageState::Forwarded;
        chats[{m.number, m.customer}].push_back(
            {m.takenAt,
             0,
             m.id,
             {false, clock(host, m.takenAt), std::to_string(m.number), oneLine(m.customer),
              oneLine(m.text), oneLine(messageOutcome(m, host))}});
    }
    for (const auto& r : replies) {
        const std::string how = r.channel.empty() ? "" : "（" + channelText(r.channel) + "）";
        chats[{r.number, r.customer}].push_back(
            {r.takenAt,
             1,
             r.id,
             {true, clock(host, r.takenAt), r.number < 0 ? "-" : std::to_string(r.number),
              oneLine(r.customer), "回复" + how + "：" + oneLine(r.text),
              oneLine(replyOutcome(r, host))}});
    }
    std::vector<std::vector<Entry>*> order;
    for (auto& [chat, entries] : chats) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Sorts by time first; at the same time a message (kind 0) comes before a reply (kind
            // 1), then the lower id comes first.
            return std::tie(a.at, a.kind, a.id) < std::tie(b.at, b.kind, b.id);
        });
        // These pointers into the map stay valid because chats gains no keys after this loop.
        order.push_back(&entries);
    }
    // Chats are ordered by their first entry, which after the sort above is their earliest.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return std::tie(a->front().at, a->front().kind, a->front().id) <
               std::tie(b->front().at, b->front().kind, b->front().id);
    });
    for (auto* entries : order) {
        for (auto& e : *entries) record.rows.push_back(std::move(e.row));
    }
    // For example, 2 chats with 3 messages (2 of them forwarded) and 1 reply give "day：2 个会话，3
    // 条顾客消息（已转发 2 条），1 条回复。".
    record.summary = reading.day + "：" + std::to_string(chats.size()) + " 个会话，" +
                     std::to_string(messages.size()) + " 条顾客消息（已转发 " +
                     std::to_string(forwarded) + " 条），" + std::to_string(replies.size()) +
                     " 条回复。";
    return record;
}

}  // namespace pelmo::forms
