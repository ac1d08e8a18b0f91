#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "RunnerFixture.h"
#include "store/RelayJournal.h"
#include "store/SqliteFile.h"

// Pelmo killed and started again over the same folder while the chat client, Fetion
// and the phone carry on: what reaches the phone and what is typed into the chats.
namespace pelmo::sim {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace std::chrono_literals;

constexpr const char* kCrashStart = "Pelmo上次没有正常退出";

class RestartTest : public test::RunnerFixture {
  protected:
    static std::string setup(int channel) {
        return R"({"at":0,"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000","enabledogonstart":1,"fetionLocal":"My Shop","fetionRemote":"13800138000","smsplatform":)" +
               std::to_string(channel) + R"(}}
{"at":0,"do":"client.login"}
{"at":0,"do":"fetion.login"}
{"at":0,"do":"fetion.chat.open"}
)";
    }
    void playWith(int channel, const std::string& events) {
        play(setup(channel) + R"({"at":0,"do":"start"}
)" + events);
    }
    // The forwards the phone got (notices left out).
    std::vector<std::string> forwards() const {
        std::vector<std::string> out;
        for (const std::string& t : texts("phone"))
            if (t.rfind("(回复", 0) == 0) out.push_back(t);
        return out;
    }
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l["event"] == "chat.sent")
                out.push_back(l["customer"].get<std::string>() + ":" +
                              l["text"].get<std::string>());
        return out;
    }
    long statusCount(const std::string& part) const {
        const auto all = texts("status");
        return std::count_if(all.begin(), all.end(), [&](const std::string& s) {
            return s.find(part) != std::string::npos;
        });
    }
};

TEST_F(RestartTest, TextsQueuedWhenKilledAndWhatCameMeanwhileGoOutOnceInOrder) {
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        lines.clear();
        // Held by an empty balance (SMS) or a closed chat window (Fetion) when killed.
        const std::string hold = channel == 0 ? R"({"at":1000,"do":"sms.balance","smsLeft":0})"
                                              : R"({"at":1000,"do":"fetion.chat.close"})";
        const std::string release = channel == 0 ? R"({"at":30000,"do":"sms.balance","smsLeft":5})"
                                                 : R"({"at":30000,"do":"fetion.chat.open"})";
        playWith(channel, hold + R"(
{"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":12000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":25000,"do":"pelmo.kill"}
)" + release + R"(
{"at":40000,"do":"chat.say","customer":"buyer1","text":"c;"}
{"at":41000,"do":"chat.say","customer":"buyer1","text":"d;"}
{"at":60000,"do":"pelmo.launch"}
{"at":120000,"do":"end"}
)");
        std::string got;
        for (const std::string& f : forwards()) {
            EXPECT_THAT(f, HasSubstr("(回复0#内容)buyer1:"));
            got += f.substr(f.find(':') + 1);
        }
        EXPECT_EQ(got, "a;b;c;d;");
        EXPECT_EQ(statusCount(kCrashStart), 1);
    }
}

TEST_F(RestartTest, KilledBetweenEnterAndItsRecordNothingGoesTwice) {
    // The forward at 10 s and the reply typed at about 25 s each die right after Enter.
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":8000,"do":"pelmo.kill","during":"enter"}
{"at":15000,"do":"pelmo.launch"}
{"at":23000,"do":"pelmo.kill","during":"enter"}
{"at":24000,"do":"phone.sms","text":"0#好的"}
{"at":40000,"do":"pelmo.launch"}
{"at":45000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":100000,"do":"end"}
)");
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;", "(回复0#内容)buyer1:b;"));
    EXPECT_THAT(sent(), ElementsAre("buyer1:好的"));
    EXPECT_EQ(statusCount(kCrashStart), 2);
}

TEST_F(RestartTest, ACustomerKeepsHisNumberAndNoOldReplyIsTypedAgain) {
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":25000,"do":"phone.sms","text":"0#first"}
{"at":40000,"do":"pelmo.kill"}
{"at":45000,"do":"chat.say","customer":"buyer2","text":"x;"}
{"at":50000,"do":"phone.sms","text":"0#second"}
{"at":70000,"do":"pelmo.launch"}
{"at":90000,"do":"chat.close","customer":"buyer1"}
{"at":100000,"do":"chat.say","customer":"buyer1","text":"again;"}
{"at":150000,"do":"end"}
)");
    // buyer2 is new after the restart: he gets a number buyer1 never had.
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;", "(回复1#内容)buyer2:x;",
                                        "(回复0#内容)buyer1:again;"));
    // The reply written while Pelmo was down reaches buyer1; the one typed before is
    // not typed again.
    EXPECT_THAT(sent(), ElementsAre("buyer1:first", "buyer1:second"));
}

// Three lives: killed, down two minutes while a customer opens a chat and writes,
// started and killed again before it read a page, then started for good. The short
// life does not move the point the last start takes up what came from.
TEST_F(RestartTest, ALifeTooShortToReadAPageKeepsWhatCameBeforeIt) {
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":20000,"do":"pelmo.kill"}
{"at":30000,"do":"chat.say","customer":"buyer2","text":"x;"}
{"at":140000,"do":"pelmo.launch"}
{"at":140300,"do":"pelmo.kill"}
{"at":150000,"do":"pelmo.launch"}
{"at":220000,"do":"end"}
)");
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;", "(回复1#内容)buyer2:x;"));
}

// A reply refused (no such chat) just before Pelmo is killed: the answer it owes the
// phone goes after the restart, once; killed right after its Enter, it is not sent
// again.
TEST_F(RestartTest, AnAnswerOwedToThePhoneGoesOnceAcrossAKill) {
    for (const std::string during : {"", "enter"}) {
        SCOPED_TRACE(during);
        lines.clear();
        const std::string kill = during.empty()
                                     ? R"({"at":23000,"do":"pelmo.kill"})"
                                     : R"({"at":23000,"do":"pelmo.kill","during":"enter"})";
        playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":21000,"do":"phone.sms","text":"5#好的"}
)" + kill + R"(
{"at":40000,"do":"pelmo.launch"}
{"at":100000,"do":"end"}
)");
        std::vector<std::string> answers;
        for (const std::string& t : texts("phone"))
            if (t.starts_with("Pelmo：回复未送出")) answers.push_back(t);
        EXPECT_THAT(answers, ElementsAre("Pelmo：回复未送出（5号会话不存在）：好的"));
        EXPECT_THAT(sent(), IsEmpty());
    }
}

// Both titles read "??? - shop1": after the restart the chat left open waits for its
// page to say whose it is, then takes its customer's number of the day back, never
// the number of the customer whose chat was closed.
TEST_F(RestartTest, CustomersWhoseTitlesReadAlikeKeepTheirNumbersAcrossARestart) {
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"김민준","text":"kim;"}
{"at":7000,"do":"chat.say","customer":"박서준","text":"park;"}
{"at":30000,"do":"chat.close","customer":"김민준"}
{"at":40000,"do":"pelmo.kill"}
{"at":45000,"do":"chat.say","customer":"박서준","text":"park again;"}
{"at":70000,"do":"pelmo.launch"}
{"at":100000,"do":"phone.sms","text":"1#for park"}
{"at":105000,"do":"phone.sms","text":"0#for kim"}
{"at":150000,"do":"end"}
)");
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)김민준:kim;", "(回复1#内容)박서준:park;",
                                        "(回复1#内容)박서준:park again;"));
    EXPECT_THAT(sent(), ElementsAre("박서준:for park"));
    EXPECT_THAT(texts("phone"), Contains("Pelmo：回复未送出（0号会话已关闭）：for kim"));
}

TEST_F(RestartTest, AFetionReplyThatOpenedANewWindowDuringALongStopIsTypedOnce) {
    // The owner's chat is closed as Pelmo is killed; a quarter of an hour later his
    // reply opens a new window, and Pelmo starts eleven minutes after that.
    playWith(1, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":30000,"do":"pelmo.kill"}
{"at":31000,"do":"fetion.chat.close"}
{"at":930000,"do":"phone.fetion","text":"0#sorry, late"}
{"at":1590000,"do":"pelmo.launch"}
{"at":1600000,"do":"pelmo.kill"}
{"at":1601000,"do":"pelmo.launch"}
{"at":1630000,"do":"end"}
)");
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;"));
    EXPECT_THAT(sent(), ElementsAre("buyer1:sorry, late"));
}

// Held by an empty balance across two days down: the texts still go, in order, and
// the owner is told they are not new; a short stop says nothing of the kind.
TEST_F(RestartTest, TextsQueuedForDaysGoOutWithAWordThatTheyAreLate) {
    for (const long downMs : {60000L, 2L * 24 * 3600 * 1000}) {
        SCOPED_TRACE(downMs);
        lines.clear();
        playWith(0, R"({"at":1000,"do":"sms.balance","smsLeft":0}
{"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":12000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":25000,"do":"pelmo.kill"}
{"at":)" + std::to_string(25000 + downMs) +
                        R"(,"do":"sms.balance","smsLeft":5}
{"at":)" + std::to_string(26000 + downMs) +
                        R"(,"do":"pelmo.launch"}
{"at":)" + std::to_string(90000 + downMs) +
                        R"(,"do":"end"}
)");
        EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;b;"));
        EXPECT_EQ(statusCount("条客户消息已等待转发超过一天"), downMs > 24L * 3600 * 1000 ? 1 : 0);
    }
}

TEST_F(RestartTest, WithNoJournalYetOldHistoryRepliesAreNotTyped) {
    // Yesterday's reply sits in the SMS history as Pelmo starts for the first time.
    play(setup(0) + R"({"at":0,"do":"chat.say","customer":"buyer1","text":"yesterday;"}
{"at":0,"do":"phone.sms","text":"0#old reply"}
{"at":1000,"do":"start"}
{"at":3000,"do":"chat.say","customer":"buyer1","text":"today;"}
{"at":60000,"do":"end"}
)");
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:today;"));
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_EQ(statusCount(kCrashStart), 0);
}

TEST_F(RestartTest, AnOrderlyEndIsNoCrashAndADamagedJournalIsKeptAside) {
    makeRunner();
    std::istringstream in(setup(0));
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(runner->perform(nlohmann::json::parse(line)), std::nullopt);
    }
    std::filesystem::create_directories(runner->programFolder() / "db");
    std::ofstream(runner->programFolder() / "db" / "relay.db") << "no database of ours";
    ASSERT_EQ(runner->perform({{"do", "start"}}), std::nullopt);
    EXPECT_EQ(statusCount("消息记录文件db/relay.db无法读取"), 1);
    ASSERT_EQ(runner->perform({{"do", "chat.say"}, {"customer", "buyer1"}, {"text", "a;"}}),
              std::nullopt);
    runner->runUntil(30s);
    runner->application()->endSession();
    runner->kill();
    runner->launch();
    runner->runUntil(60s);
    EXPECT_EQ(statusCount(kCrashStart), 0);
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;"));
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(runner->programFolder() / "db"))
        keptAside |= e.path().filename().string().starts_with("relay.db.unreadable-");
    EXPECT_TRUE(keptAside);
}

// Another program holds the journal as Pelmo starts: Pelmo says so and waits for it
// rather than start an empty one; once it reads it, numbers go on from it, no row is
// written over, and what came meanwhile is forwarded.
TEST_F(RestartTest, AJournalHeldAtStartIsWaitedForNeverTakenForANewOne) {
    makeRunner();
    std::istringstream in(setup(0));
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(runner->perform(nlohmann::json::parse(line)), std::nullopt);
    }
    ASSERT_EQ(runner->perform({{"do", "start"}}), std::nullopt);
    const auto say = [this](const std::string& customer, const std::string& text) {
        ASSERT_EQ(runner->perform({{"do", "chat.say"}, {"customer", customer}, {"text", text}}),
                  std::nullopt);
    };
    say("buyer1", "a;");
    runner->runUntil(20s);
    runner->kill();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((runner->programFolder() / "db" / "relay.db").string().c_str(), &other),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    say("buyer2", "x;");
    runner->launch();
    runner->runUntil(60s);
    EXPECT_EQ(statusCount("消息记录db/relay.db暂时无法读取"), 1);
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;"));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    runner->runUntil(90s);
    ASSERT_EQ(runner->perform({{"do", "phone.sms"}, {"text", "0#好的"}}), std::nullopt);
    runner->runUntil(120s);

    EXPECT_EQ(statusCount("消息记录已能读取"), 1);
    EXPECT_EQ(statusCount(kCrashStart), 1);
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;", "(回复1#内容)buyer2:x;"));
    EXPECT_THAT(sent(), ElementsAre("buyer1:好的"));
    platform::Host& host = runner->application()->host();
    const auto day =
        store::ReadDayRecord(runner->programFolder(), store::DateText(host.localDate(host.now())));
    ASSERT_TRUE(day);
    std::vector<std::string> rows;
    for (const auto& m : day->messages) rows.push_back(m.customer + ":" + m.text);
    EXPECT_THAT(rows, ElementsAre("buyer1:a;", "buyer2:x;"));
}

TEST_F(RestartTest, AJournalThatCannotBeWrittenIsToldOnceAndCatchesUpLater) {
    makeRunner();
    std::istringstream in(setup(0));
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(runner->perform(nlohmann::json::parse(line)), std::nullopt);
    }
    ASSERT_EQ(runner->perform({{"do", "start"}}), std::nullopt);
    const auto say = [this](const std::string& text) {
        ASSERT_EQ(runner->perform({{"do", "chat.say"}, {"customer", "buyer1"}, {"text", text}}),
                  std::nullopt);
    };
    say("a;");
    runner->runUntil(20s);

    // Another program holds the journal for a while.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((runner->programFolder() / "db" / "relay.db").string().c_str(), &other),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    say("b;");
    runner->runUntil(40s);
    say("c;");
    ASSERT_EQ(runner->perform({{"do", "sms.balance"}, {"smsLeft", 0}}), std::nullopt);
    runner->runUntil(60s);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    say("d;");
    runner->runUntil(80s);

    // What waited while the journal was held was written since: it survives a kill.
    runner->kill();
    ASSERT_EQ(runner->perform({{"do", "sms.balance"}, {"smsLeft", 5}}), std::nullopt);
    runner->launch();
    runner->runUntil(120s);
    EXPECT_EQ(statusCount("消息记录写入失败"), 1);
    EXPECT_THAT(forwards(), ElementsAre("(回复0#内容)buyer1:a;", "(回复0#内容)buyer1:b;",
                                        "(回复0#内容)buyer1:c;d;"));
}

// While another program holds the journal, a phone reply is not typed: its place in
// the SMS history could not be kept, and a crash would type it again. Released, or
// killed and started again, it is typed once.
TEST_F(RestartTest, APhoneReplyWaitsWhileTheJournalCannotKeepItsPlace) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed);
        lines.clear();
        makeRunner();
        std::istringstream in(setup(0));
        for (std::string line; std::getline(in, line);) {
            ASSERT_EQ(runner->perform(nlohmann::json::parse(line)), std::nullopt);
        }
        ASSERT_EQ(runner->perform({{"do", "start"}}), std::nullopt);
        ASSERT_EQ(runner->perform({{"do", "chat.say"}, {"customer", "buyer1"}, {"text", "a;"}}),
                  std::nullopt);
        runner->runUntil(20s);

        sqlite3* other = nullptr;
        ASSERT_EQ(
            sqlite3_open((runner->programFolder() / "db" / "relay.db").string().c_str(), &other),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(runner->perform({{"do", "phone.sms"}, {"text", "0#好的"}}), std::nullopt);
        runner->runUntil(50s);
        EXPECT_THAT(sent(), IsEmpty()) << "typed while its place could not be kept";
        if (killed) runner->kill();
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        if (killed) runner->launch();
        runner->runUntil(110s);
        EXPECT_THAT(sent(), ElementsAre("buyer1:好的"));
        EXPECT_EQ(statusCount("手机短信回复暂不输入聊天窗口"), 1);
    }
}

}  // namespace
}  // namespace pelmo::sim
