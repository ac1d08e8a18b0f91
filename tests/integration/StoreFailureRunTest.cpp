/*
 * Integration tests that run the engine on the simulated desktop while its config store cannot be
 * written. In the first test the lock comes mid-run from a second ConfigStore that holds an
 * exclusive transaction; in the second the file is made immutable before start. Each test applies
 * the shop settings in SetUp, then starts the engine, logs in the client and Fetion, and opens the
 * Fetion chat. It then drives conversations in which a customer writes and the owner answers from
 * the phone 15 s later. The checks read what the fixture recorded: phone texts, chat.sent lines,
 * status texts, notices and counters.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "RunnerFixture.h"
#include "store/ConfigStore.h"

namespace pelmo::sim {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The engine on the simulated desktop while its store cannot be written: every
// customer message still reaches the phone once, every reply its customer, and
// no message box holds the timers.
class StoreFailureRunTest : public test::RunnerFixture {
  protected:
    // makeRunner must come first because perform goes through runner; every test then begins from
    // these stored settings.
    void SetUp() override {
        makeRunner();
        perform(R"({"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000",)"
                R"("enabledogonstart":1,"smsplatform":1,"fetionLocal":"me",)"
                R"("fetionRemote":"13800138000"}})");
    }
    void perform(const char* event) {
        // perform succeeds only when it returns nullopt. The event is streamed into the failure
        // message. A fatal assertion here leaves only this helper, so the test itself carries on.
        ASSERT_EQ(runner->perform(nlohmann::json::parse(event)), std::nullopt) << event;
    }
    // A customer writes, and the owner answers from the phone a little later.
    void conversation(const std::string& text, std::chrono::milliseconds& t) {
        // The text is spliced into the JSON unescaped, so a text with a quote or backslash would
        // break the event.
        perform((R"({"do":"chat.say","customer":"buyer1","text":")" + text + R"("})").c_str());
        // t is advanced in place so the caller's clock follows; each conversation takes 30 s of
        // simulated time.
        runner->runUntil(t += 15s);
        // The reply carries the "0#" prefix that the forwarded message asks for. The chat.sent
        // checks expect only "re <text>", so the prefix never reaches the customer.
        perform((R"({"do":"phone.fetion","text":"0#re )" + text + R"("})").c_str());
        runner->runUntil(t += 15s);
    }
    std::filesystem::path dbFile() const { return runner->programFolder() / "db" / "config.db"; }
};

TEST_F(StoreFailureRunTest, LockedMidRunTheRelayGoesOnAndTheOwnerIsToldOnce) {
    perform(R"({"do":"start"})");
    perform(R"({"do":"client.login"})");
    perform(R"({"do":"fetion.login"})");
    perform(R"({"do":"fetion.chat.open"})");
    // Every later runUntil target is built from this starting moment.
    auto t = runner->now();
    conversation("before", t);

    // Another program holds the store for the next minutes.
    store::ConfigStore other(runner->application()->host());
    // A second connection on the same program folder; from BEGIN EXCLUSIVE until COMMIT the
    // engine's writes meet a locked file.
    other.OpenConfigDb(runner->programFolder());
    ASSERT_TRUE(other.ExecuteSql("BEGIN EXCLUSIVE", {}));
    // Four conversations (2 minutes) fall entirely inside the lock.
    for (int i = 0; i < 4; ++i) conversation("locked" + std::to_string(i), t);
    // Three more locked minutes let any retried write fail again. The count of exactly one failure
    // status below then shows that repeats are not reported again.
    runner->runUntil(t += 3min);
    ASSERT_TRUE(other.ExecuteSql("COMMIT", {}));
    conversation("after", t);
    // Two unlocked minutes give the engine room to write the pending count before finish.
    runner->runUntil(t += 2min);
    runner->finish();

    // ElementsAre demands the exact list, so a lost or doubled forward fails here.
    EXPECT_THAT(texts("phone"),
                ElementsAre("(回复0#内容)buyer1:before", "(回复0#内容)buyer1:locked0",
                            "(回复0#内容)buyer1:locked1", "(回复0#内容)buyer1:locked2",
                            "(回复0#内容)buyer1:locked3", "(回复0#内容)buyer1:after"));
    std::vector<std::string> sent;
    for (const auto& l : lines) {
        if (l["event"] == "chat.sent") sent.push_back(l["text"]);
    }
    EXPECT_THAT(sent, ElementsAre("re before", "re locked0", "re locked1", "re locked2",
                                  "re locked3", "re after"));
    const auto status = texts("status");
    // Several writes failed during the lock, but the failure status must appear exactly once.
    EXPECT_EQ(std::count_if(status.begin(), status.end(),
                            [](const std::string& s) { return s.starts_with("配置库写入失败"); }),
              1);
    EXPECT_THAT(notices, IsEmpty()) << "no message box";
    // Six customer messages: before, locked0 to locked3, and after.
    EXPECT_EQ(counters()["totalCustomerMsg"], 6);
    // Saved once the store could be written again.
    store::ConfigStore check(runner->application()->host());
    // A fresh store reads the file after finish, so the value checked is the one on disk.
    check.OpenConfigDb(runner->programFolder());
    EXPECT_EQ(check.ReadConfig("taobao", "totalCustomerMsg"), "6");
}

TEST_F(StoreFailureRunTest, ImmutableAtStartUpTheRelayRunsAndTheOwnerIsTold) {
    const std::string file = dbFile().string();
    // If the flag cannot be set (no support or no permission, or no file yet), the test is skipped
    // rather than failed.
    if (std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "no immutable flag on this file system";
    }
    perform(R"({"do":"start"})");
    perform(R"({"do":"client.login"})");
    perform(R"({"do":"fetion.login"})");
    perform(R"({"do":"fetion.chat.open"})");
    auto t = runner->now();
    conversation("hello", t);
    // The gap keeps the engine running for two minutes with the file still read-only, so later
    // write attempts also fail.
    runner->runUntil(t += 2min);
    conversation("again", t);
    runner->finish();
    // The flag is cleared before any check so that the program folder can be removed afterwards;
    // the result is not looked at.
    [[maybe_unused]] int rc = std::system(("chattr -i '" + file + "'").c_str());

    EXPECT_THAT(texts("phone"),
                ElementsAre("(回复0#内容)buyer1:hello", "(回复0#内容)buyer1:again"));
    const auto status = texts("status");
    // Two kinds of notice are expected: the read-only warning, and exactly one write-failure
    // status.
    EXPECT_THAT(status, Contains("配置库只能读取不能写入，设置和统计数据将无法保存！"));
    EXPECT_EQ(std::count_if(status.begin(), status.end(),
                            [](const std::string& s) { return s.starts_with("配置库写入失败"); }),
              1);
    EXPECT_THAT(notices, IsEmpty());
}

}  // namespace
}  // namespace pelmo::sim
