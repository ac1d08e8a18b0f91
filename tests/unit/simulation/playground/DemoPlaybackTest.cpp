/*
 * Drives DemoPlayback against a full Application on a SimWorld, with a Playground between them.
 * Scenario events are parsed from JSON lines. They are either performed at once through perform,
 * or loaded and played over time by playDue(now). playDue plays every event due by now and returns
 * the wait until the next one, or nullopt once the demo has ended. Waits the host is asked for
 * move the simulated desktop clock, and program commands pass through a runner that counts them
 * before running them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "simulation/playground/DemoPlayback.h"
#include "simulation/playground/Playground.h"
#include "simulation/world/Scenario.h"
#include "simulation/world/SimWorld.h"
#include "support/FakeHost.h"

namespace pelmo::sim {
namespace {

using namespace std::chrono_literals;

class DemoPlaybackTest : public ::testing::Test {
  protected:
    DemoPlaybackTest() {
        // Waits move the simulated clock instead of sleeping, so timed steps in the program finish
        // at once.
        host.onWait = [this](std::chrono::milliseconds d) { world.desktop().advance(d); };
        // The constructor body runs after all members are built, so startUp sees host, world and
        // view ready.
        app.startUp();
    }

    void perform(const std::string& lines) {
        std::istringstream in(lines);
        const auto scenario = sim::parseScenario(in);
        ASSERT_FALSE(scenario.error);
        for (const auto& event : scenario.events) player.perform(event);
        // A single refresh after all events brings the playground up to date before the checks
        // read it.
        playground.refresh();
    }
    std::optional<std::string> load(const std::string& lines) {
        std::istringstream in(lines);
        return player.load(in);
    }

    testing::FakeHost host;
    sim::SimWorld world;
    shell::RecordingView view;
    shell::Application app{host, world.desktop(), view};
    // Playground gets the settings through a callback, so it reads whatever the application holds
    // at the moment it asks.
    Playground playground{world, [this] { return &app.settings(); }};
    int clicks = 0;
    // The runner counts each command the player hands over and runs it immediately, so a test can
    // tell that a step went through as a command.
    DemoPlayback player{world, &playground, app, [this](const std::function<void()>& fn) {
                            ++clicks;
                            fn();
                        }};
};

TEST_F(DemoPlaybackTest, PlaysTheOutsideWorldAndTheOwnersSettings) {
    perform(R"({"do":"settings","values":{"taobaoid":"shop1","enabledogonstart":1}}
{"do":"start"}
{"do":"client.login","smsLeft":20}
{"do":"chat.say","customer":"tb-buyer1","text":"在吗"}
{"do":"chat.say","customer":"lily2010","text":"包邮吗","offline":true}
{"do":"chat.close","customer":"tb-buyer1"}
{"do":"fetion.login","local":"shop1-fetion","remote":"13800138000"}
{"do":"fetion.logout"}
{"do":"answer","yes":false}
)");
    EXPECT_EQ(app.settings().taobaoid, "shop1");
    EXPECT_EQ(app.monitoring(), 1) << "the start-up switch was applied";
    EXPECT_GE(clicks, 1) << "the program's start ran as a command";
    EXPECT_EQ(world.clientAccount(), "shop1");
    // tb-buyer1's chat was closed, leaving only lily2010. That chat holds the customer's text plus
    // the notice that the offline flag adds.
    EXPECT_EQ(world.openChats(), std::vector<std::string>{"lily2010"});
    const auto lines = world.chatLines("lily2010");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "包邮吗");
    EXPECT_TRUE(lines[1].notice);
    EXPECT_FALSE(world.fetionLoggedIn());
    EXPECT_FALSE(playground.fetionSwitch());
    EXPECT_TRUE(playground.clientSwitch());
}

TEST_F(DemoPlaybackTest, BadScenarioNamesItsLineAndPlaysNothing) {
    const auto error = load("{\"do\":\"start\"}\n{\"do\":\"fly\"}\n");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("line 2"), std::string::npos) << *error;
    // load failed, so nothing is queued. playDue has nothing to play, and not even the valid first
    // line was performed.
    player.start();
    EXPECT_EQ(player.playDue(0ms), std::nullopt);
    EXPECT_EQ(app.monitoring(), 0) << "not even its good first line was done";
}

TEST_F(DemoPlaybackTest, PlaysEachEventAtItsTimeAndEndsEarlyAtEnd) {
    ASSERT_FALSE(load(R"({"at":0,"do":"settings","values":{"taobaoid":"shop1"}}
{"at":1000,"do":"client.login"}
{"at":2500,"do":"chat.say","customer":"tb-buyer1","text":"在吗"}
{"at":3000,"do":"end"}
{"at":9000,"do":"chat.say","customer":"tb-buyer1","text":"never said"}
)"));
    player.start();
    // The progress counts up to the last event's time, 9 s, although the end event at 3 s stops
    // the demo first.
    EXPECT_EQ(player.progressText(0ms), "演示播放中：0 / 9 秒");
    // At 0 ms only the settings event is due. The next event, client.login at 1000 ms, is 1000 ms
    // away.
    EXPECT_EQ(player.playDue(0ms), 1000ms);
    EXPECT_EQ(player.played(), 1u);
    EXPECT_FALSE(world.clientLoggedIn()) << "the demo, not the settings, logs the client in";
    EXPECT_EQ(player.playDue(999ms), 1ms);
    // At 2600 ms both the login (1000) and the chat line (2500) are due, and both play in this one
    // call. The returned wait runs to the end event at 3000 ms.
    EXPECT_EQ(player.playDue(2600ms), 400ms) << "a late tick catches up on everything due";
    EXPECT_EQ(world.openChats(), std::vector<std::string>{"tb-buyer1"});
    // The end event finishes the demo, so the chat line scheduled at 9000 ms is never played.
    EXPECT_EQ(player.playDue(3000ms), std::nullopt);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.progressText(3000ms), "演示结束。");
    EXPECT_EQ(playground.demoStatus(), "演示结束。");
    EXPECT_EQ(world.chatLines("tb-buyer1").size(), 1u);
    playground.refresh();
    EXPECT_EQ(world.clientAccount(), "shop1") << "after the demo the settings rule again";
}

// The shipped demo played start to end on a virtual clock, with the core's timers
// firing as on the desktop: the owner's phone gets the customers' texts and his
// replies land in the right chats.
TEST_F(DemoPlaybackTest, TheShippedDemoForwardsAndDeliversTheReplies) {
    // PELMO_DEMO_SCENARIO is a path the build defines; binary mode reads the file's bytes
    // unaltered.
    std::ifstream file(PELMO_DEMO_SCENARIO, std::ios::binary);
    ASSERT_TRUE(file) << PELMO_DEMO_SCENARIO;
    ASSERT_FALSE(player.load(file));
    player.start();
    std::chrono::milliseconds now{0};
    int round = 0;
    // Each round is 250 ms of virtual time. The relay timer fires every 2 rounds (500 ms), the
    // watch timer every 20 (5 s) and the forward timer every 40 (10 s). The 10 minute cap ends the
    // loop if the demo never finishes.
    while (player.playDue(now) && now < 10min) {
        world.desktop().advance(250ms);
        now += 250ms;
        ++round;
        if (round % 2 == 0) app.onRelayTimer();
        if (round % 20 == 0) app.onWatchTimer();
        if (round % 40 == 0) app.onForwardTimer();
        playground.refresh();
    }
    ASSERT_TRUE(player.finished());
    // What is still on its way is delivered.
    for (int i = 0; i < 80; ++i) {
        world.desktop().advance(250ms);
        if (i % 2 == 0) app.onRelayTimer();
        if (i % 20 == 0) app.onWatchTimer();
        if (i % 40 == 0) app.onForwardTimer();
    }
    playground.refresh();
    std::string phone;
    for (const auto& line : playground.phoneLines()) phone += line.text + '\n';
    EXPECT_NE(phone.find("在吗？这件有货吗"), std::string::npos) << phone;
    EXPECT_NE(phone.find("我 → 短信：0#有货，今天下午发"), std::string::npos) << phone;
    EXPECT_EQ(phone.find("【特价】"), std::string::npos) << "the long advertisement is dropped";
    // Each reply went into the chat it names, and only there ("lily2010" has closed
    // by now: its page is gone, the client's record of sent texts is not).
    ASSERT_TRUE(world.client());
    std::vector<std::pair<std::string, std::string>> sent;
    for (const auto& s : world.client()->sent()) sent.emplace_back(s.customer, s.text);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"tb-buyer1", "有货，今天下午发"},
        {"lily2010", "满100包邮"},
        {"lily2010", "亲，已经帮您改好价格了"},
        {"tb-buyer1", "不客气，欢迎再来"},
    };
    EXPECT_EQ(sent, expected);
}

}  // namespace
}  // namespace pelmo::sim
