/*
 * Runs ScenarioInterpreter on a world of its own, with its hooks supplied as lambdas. start builds
 * and starts an Application, run counts each command before running it, and answers are queued on
 * the fake host. Settings met before the start are recorded as JSON, and every event that cannot
 * be done yields a notice. The program exists only after a start event, so the application hook
 * returns null until then. A last test checks SimWorld alone: logging the chat client in again
 * keeps its chats open only when the account and the phone stay the same.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "simulation/world/Scenario.h"
#include "simulation/world/ScenarioInterpreter.h"
#include "simulation/world/SimWorld.h"
#include "support/FakeHost.h"

namespace pelmo::sim {
namespace {

// The interpreter on a world of its own, with a program the test starts by "start".
class ScenarioInterpreterTest : public ::testing::Test {
  protected:
    void play(const std::string& jsonl) {
        std::istringstream in(jsonl);
        const Scenario scenario = parseScenario(in);
        ASSERT_FALSE(scenario.error) << scenario.error->message;
        for (const ScenarioEvent& event : scenario.events) interpreter.perform(event);
    }

    testing::FakeHost host;
    SimWorld world;
    shell::RecordingView view;
    // Empty until a start event builds it; the application hook passes this pointer on, null
    // before that.
    std::unique_ptr<shell::Application> app;
    std::vector<std::string> notices;
    std::vector<std::string> storedBeforeStart;
    int commands = 0;
    ScenarioInterpreter interpreter{
        world,
        {.application = [this] { return app.get(); },
         .start =
             [this] {
                 app = std::make_unique<shell::Application>(host, world.desktop(), view);
                 app->startUp();
             },
         .kill = {},
         .launch = {},
         .run =
             [this](std::function<void()> command) {
                 ++commands;
                 command();
             },
         .answer = [this](bool yes) { host.queueAnswer(yes); },
         .storeBeforeStart =
             [this](const nlohmann::json& v) { storedBeforeStart.push_back(v.dump()); },
         .settingsBeforeStart = false,
         .settingsRefused = {},
         .phoneReply = {},
         .notice = [this](std::string_view text) { notices.emplace_back(text); }}};
};

TEST_F(ScenarioInterpreterTest, WhatCannotBeDoneIsANoticeNamingItsLine) {
    play(R"({"do":"chat.say","customer":"tb-buyer","text":"在吗"}
{"do":"click","button":"Command3"}
{"do":"monitoring.toggle"}
)");
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "chat.say (line 1): the chat client is not logged in",
                           "click (line 2): the program has not started",
                           "monitoring.toggle (line 3): the program has not started"}));
    // Nothing reached run, and no window exists, because nothing started the program.
    EXPECT_EQ(commands, 0);
    EXPECT_TRUE(world.desktop().topLevelWindows().empty());
}

TEST_F(ScenarioInterpreterTest, SettingsGoToTheStoreBeforeStartAndThroughTheProgramAfter) {
    play(R"({"do":"settings","values":{"taobaoid":"shop9"}}
{"do":"start"}
{"do":"settings","values":{"taobaoid":"shop9","phonenumber":"13911112222"}}
{"do":"click","button":"Command3"}
{"do":"client.login"}
)");
    EXPECT_EQ(storedBeforeStart, std::vector<std::string>{R"({"taobaoid":"shop9"})"});
    ASSERT_TRUE(app);
    // This fixture keeps what comes before the start aside; the program has the
    // account from its own door, and watches only with one.
    EXPECT_EQ(app->settings().phonenumber, "13911112222") << "stored and loaded again";
    EXPECT_EQ(app->monitoring(), 1);
    // Two events went through run as commands, while the settings event before the start went to
    // the store hook instead.
    EXPECT_EQ(commands, 2);
    // The programs log in with the accounts the scenario stored.
    EXPECT_EQ(world.clientAccount(), "shop9");
    EXPECT_TRUE(notices.empty());
}

TEST_F(ScenarioInterpreterTest, FetionChangesAccountsOnlyWhenAnEventNamesThem) {
    play(R"({"do":"settings","values":{"fetionlocal":"local1","fetionremote":"remote1"}}
{"do":"fetion.login"}
)");
    EXPECT_EQ(world.fetionLocal(), "local1");
    // The pointer is kept to compare identity: a settings change alone must not replace the
    // running instance.
    sim::Fetion* first = world.fetion();

    play(R"({"do":"settings","values":{"fetionlocal":"local2"}}
{"do":"fetion.chat.open"}
)");
    EXPECT_EQ(world.fetion(), first) << "the running Fetion goes on";
    // chatWindow is 0 while no chat is open; the chat.open event made it non-zero.
    EXPECT_NE(first->chatWindow(), 0u);

    play(R"({"do":"fetion.login","local":"local3"}
)");
    // An event naming only local replaces that account and keeps the stored remote. It also brings
    // a new instance, with no chat open.
    EXPECT_EQ(world.fetionLocal(), "local3");
    EXPECT_EQ(world.fetionRemote(), "remote1");
    EXPECT_TRUE(world.fetionLoggedIn());
    EXPECT_EQ(world.fetion()->chatWindow(), 0u) << "a new Fetion has no chat open";
}

// Logging the chat client in again closes its windows only when something changed.
TEST(SimWorldTest, ClientLogsInAgainOnlyForAnotherAccountOrPhone) {
    struct Case {
        const char* account;
        const char* phone;
        bool chatStaysOpen;
    } cases[] = {{"shop1", "13800000000", true},
                 {"shop1", "13900000000", false},
                 {"shop2", "13800000000", false}};
    // Each case starts from a fresh world, logged in as shop1 with default options and one open
    // chat.
    for (const Case& c : cases) {
        SimWorld world;
        world.loginClient("shop1", {});
        world.client()->openChat("tb-buyer");
        sim::ChatClient::LoginOptions options;
        options.phoneNumber = c.phone;
        world.loginClient(c.account, options);
        EXPECT_EQ(world.clientAccount(), c.account);
        // The chat survives only in the first case. A different phone or a different account logs
        // in anew and closes it.
        EXPECT_EQ(!world.openChats().empty(), c.chatStaysOpen) << c.account << " " << c.phone;
    }
}

}  // namespace
}  // namespace pelmo::sim
