// The delivery record's rows, made from a journal that RelayJournal wrote.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/FakeHost.h"
#include "ui/forms/DeliveryRecord.h"

namespace pelmo::forms {
namespace {

namespace fs = std::filesystem;
using store::JournalMessage;
using store::JournalReply;
using store::MessageState;
using store::ReplyState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The day every read asks for, and the day given to written rows unless a test passes another.
constexpr const char* kDay = "2010-05-06";
// 2010-05-06 14:00:00 on the fake host's clock.
constexpr store::JournalTime kTwo = 1273154400000;
// Journal times are in milliseconds.
constexpr store::JournalTime kSecond = 1000;

// One message row in initializer order; unforwarded messages carry an empty channel and
// forwardedAt 0.
struct MessageCase {
    std::int64_t id;
    std::int32_t number;
    const char* customer;
    const char* text;
    store::JournalTime takenAt;
    MessageState state;
    const char* channel;
    store::JournalTime forwardedAt;
    const char* note;
};

struct ReplyCase {
    std::int64_t id;
    std::int32_t number;
    const char* customer;
    const char* text;
    const char* channel;
    store::JournalTime takenAt;
    ReplyState state;
    store::JournalTime typedAt;
    const char* note;
};

class DeliveryRecordTest : public ::testing::Test {
  protected:
    // Builds one JournalChange from every row, keyed by id, so a repeated id keeps its last row.
    // It writes the change through RelayJournal and closes it before the record is read. The
    // ASSERTs inside leave only this helper.
    void write(std::initializer_list<MessageCase> messages,
               std::initializer_list<ReplyCase> replies = {}, const char* day = kDay) {
        store::RelayJournal journal(host);
        ASSERT_FALSE(journal.open(host.programFolder()).error);
        store::JournalChange change;
        for (const MessageCase& c : messages) {
            JournalMessage m;
            m.id = c.id;
            m.day = day;
            m.number = c.number;
            m.customer = c.customer;
            // msgId is derived from the id ("m3" for id 3), so the tests need not supply it.
            m.msgId = "m" + std::to_string(c.id);
            m.text = c.text;
            m.takenAt = c.takenAt;
            m.state = c.state;
            m.channel = c.channel;
            m.forwardedAt = c.forwardedAt;
            m.note = c.note;
            change.messages[c.id] = m;
        }
        for (const ReplyCase& c : replies) {
            JournalReply r;
            r.id = c.id;
            r.day = day;
            r.number = c.number;
            r.customer = c.customer;
            r.text = c.text;
            r.channel = c.channel;
            r.takenAt = c.takenAt;
            r.state = c.state;
            r.typedAt = c.typedAt;
            r.note = c.note;
            change.replies[c.id] = r;
        }
        ASSERT_TRUE(journal.write(std::move(change)));
        // Closing in order leaves a complete file for ReadRecord to open.
        ASSERT_TRUE(journal.closeInOrder());
    }

    DeliveryRecord record() {
        return MakeDeliveryRecord(ReadRecord(host.programFolder(), kDay), host);
    }

    fs::path file() const { return host.programFolder() / "db" / "relay.db"; }

    // Each test gets a fresh host, and so an empty program folder of its own.
    testing::FakeHost host;
};

// Two chats whose messages and replies interleave in time: each chat's rows stand
// together, in the order they came, the chat that wrote first above.
TEST_F(DeliveryRecordTest, ListsEachChatsMessagesAndRepliesWithWhatBecameOfThem) {
    const auto F = MessageState::Forwarded;
    write(
        {
            {1, 0, "tb-buyer1", "在吗？", kTwo, F, "sms", kTwo + 9 * kSecond, ""},
            {2, 1, "lily2010", "包邮吗？", kTwo + 2 * kSecond, F, "fetion", kTwo + 11 * kSecond,
             ""},
            {3, 0, "tb-buyer1", "急用\r\n今天发", kTwo + 20 * kSecond, MessageState::Queued, "", 0,
             "短信余额不足"},
            {4, 2, "promo-shop", "【特价】全场一折", kTwo + 30 * kSecond, MessageState::Filtered,
             "", 0, "疑似广告（超长）"},
            {5, 1, "lily2010", "以前的话", kTwo - 60 * kSecond, MessageState::Earlier, "", 0,
             "Pelmo启动时已在聊天窗口中"},
            {6, 0, "tb-buyer1", "还在吗", kTwo + 40 * kSecond, MessageState::Unsent, "", 0,
             "发送时窗口已关闭，可能未转发"},
        },
        {
            {1, 0, "tb-buyer1", "有货", "sms", kTwo + 15 * kSecond, ReplyState::Seen,
             kTwo + 16 * kSecond, ""},
            {2, 1, "lily2010", "满100包邮", "fetion", kTwo + 25 * kSecond, ReplyState::Unseen,
             kTwo + 26 * kSecond, "聊天窗口中未见到回复"},
            {3, 1, "lily2010", "还在吗", "fetion", kTwo + 50 * kSecond, ReplyState::Typed,
             kTwo + 51 * kSecond, ""},
            {4, 7, "", "你好", "sms", kTwo + 55 * kSecond, ReplyState::Dropped, 0, "7号会话不存在"},
            {5, -1, "", "没有号码", "sms", kTwo + 56 * kSecond, ReplyState::Taken, 0, ""},
        });

    const DeliveryRecord r = record();
    // The five chats are numbers 0, 1 and 2 from the messages, plus 7 and -1 from the replies. The
    // messages are six, the forwarded two are ids 1 and 2, and the replies are five.
    EXPECT_EQ(r.summary, "2010-05-06：5 个会话，6 条顾客消息（已转发 2 条），5 条回复。");
    // Chat 1 stands first because its Earlier message (13:59:00) precedes chat 0's first at
    // 14:00:00. Within a chat, messages and replies run by taken time. The leading flag marks
    // replies, number -1 shows as "-", and the CR LF in "急用\r\n今天发" becomes one space.
    const std::vector<RecordRow> expected = {
        {false, "13:59:00", "1", "lily2010", "以前的话", "未转发：Pelmo启动时已在聊天窗口中"},
        {false, "14:00:02", "1", "lily2010", "包邮吗？", "14:00:11 已由飞信转发"},
        {true, "14:00:25", "1", "lily2010", "回复（飞信）：满100包邮",
         "14:00:26 已输入，未在聊天窗口中见到"},
        {true, "14:00:50", "1", "lily2010", "回复（飞信）：还在吗",
         "14:00:51 已输入，尚未在聊天窗口中见到"},
        {false, "14:00:00", "0", "tb-buyer1", "在吗？", "14:00:09 已由短信转发"},
        {true, "14:00:15", "0", "tb-buyer1", "回复（短信）：有货",
         "14:00:16 已输入，已在聊天窗口中见到"},
        {false, "14:00:20", "0", "tb-buyer1", "急用 今天发", "等待转发：短信余额不足"},
        {false, "14:00:40", "0", "tb-buyer1", "还在吗", "未转发：发送时窗口已关闭，可能未转发"},
        {false, "14:00:30", "2", "promo-shop", "【特价】全场一折",
         "已过滤，未转发：疑似广告（超长）"},
        {true, "14:00:55", "7", "", "回复（短信）：你好", "未输入：7号会话不存在"},
        {true, "14:00:56", "-", "", "回复（短信）：没有号码", "等待输入"},
    };
    // ASSERT rather than EXPECT so the indexed loop never reads past rows.
    ASSERT_EQ(r.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.rows[i], expected[i]) << i;
}

// A forward the relay found in the peer's history after a restart keeps its note; a
// text handed to a channel shows as under way.
TEST_F(DeliveryRecordTest, AForwardSettledAfterARestartSaysSo) {
    // A forward's note is appended in parentheses after its time and channel. A Sending message
    // shows no time at all.
    write({
        {1, 0, "a", "x", kTwo, MessageState::Forwarded, "sms", kTwo + kSecond,
         "Pelmo结束前已转发（见于对方的历史记录）"},
        {2, 0, "a", "y", kTwo + 2 * kSecond, MessageState::Sending, "", 0, ""},
    });
    const DeliveryRecord r = record();
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].outcome,
              "14:00:01 已由短信转发（Pelmo结束前已转发（见于对方的历史记录））");
    EXPECT_EQ(r.rows[1].outcome, "正在转发");
}

TEST_F(DeliveryRecordTest, ADayWithoutTrafficSaysSoAndShowsNoOtherDay) {
    // Both the row's day and its time lie one day before kDay, and reading kDay must show neither.
    write({{1, 0, "a", "昨天的", kTwo - 86400 * kSecond, MessageState::Forwarded, "sms",
            kTwo - 86399 * kSecond, ""}},
          {}, "2010-05-05");
    const DeliveryRecord r = record();
    EXPECT_EQ(r.summary, "2010-05-06：今天还没有顾客消息。");
    EXPECT_THAT(r.rows, IsEmpty());
}

// No journal yet is said as such, and looking creates none.
TEST_F(DeliveryRecordTest, NoJournalGivesALineAndCreatesNone) {
    // Reads a folder in which no journal has been written.
    const RecordReading reading = ReadRecord(host.programFolder(), kDay);
    EXPECT_EQ(reading.outcome, RecordReading::Outcome::NoJournal);
    const DeliveryRecord r = MakeDeliveryRecord(reading, host);
    EXPECT_THAT(r.summary, ::testing::HasSubstr("还没有消息记录"));
    EXPECT_THAT(r.rows, IsEmpty());
    // Reading must not create relay.db as a side effect.
    EXPECT_FALSE(fs::exists(file()));
}

// A file that is no journal gives the reason in the line and stays as it was.
TEST_F(DeliveryRecordTest, AnUnreadableJournalGivesTheReasonAndIsLeftAlone) {
    fs::create_directories(file().parent_path());
    // Plain text with no SQLite header, so opening it as a journal fails.
    const std::string garbage = "relay=1\r\nnot a database\r\n";
    std::ofstream(file(), std::ios::binary) << garbage;
    const RecordReading reading = ReadRecord(host.programFolder(), kDay);
    EXPECT_EQ(reading.outcome, RecordReading::Outcome::Unreadable);
    const DeliveryRecord r = MakeDeliveryRecord(reading, host);
    // The path in the summary uses a backslash whatever the platform.
    EXPECT_THAT(r.summary, ::testing::StartsWith("无法读取消息记录（db\\relay.db）："));
    // Some reason must follow the prefix.
    EXPECT_GT(r.summary.size(), std::string("无法读取消息记录（db\\relay.db）：").size());
    EXPECT_THAT(r.rows, IsEmpty());
    std::ifstream in(file(), std::ios::binary);
    // The file's bytes must be exactly as written, so a failed read changes nothing.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

}  // namespace
}  // namespace pelmo::forms
