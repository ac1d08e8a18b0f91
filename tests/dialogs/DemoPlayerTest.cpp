/*
 * Tests the demo player. Scenario lines are parsed, and each event is performed against a
 * simulated world and application. The test then checks the world, the settings and the simulated
 * desktop window. A second test checks that a bad scenario's error names its line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "simworld/Scenario.h"
#include "simworld/SimWorld.h"
#include "support/FakeHost.h"
#include "ui/simwindow/DemoPlayer.h"
#include "ui/simwindow/SimDesktopWindow.h"

namespace pelmo::ui {
namespace {

class DemoPlayerTest : public ::testing::Test {
  protected:
    DemoPlayerTest() { app.startUp(); }

    void play(const std::string& lines) {
        std::istringstream in(lines);
        const auto scenario = simworld::parseScenario(in);
        ASSERT_FALSE(scenario.error);
        // Events run one by one in file order. The window is refreshed once afterwards, so its
        // switches show the final state.
        for (const auto& event : scenario.events) player.perform(event);
        window.refresh();
    }

    testing::FakeHost host;
    simworld::SimWorld world;
    shell::RecordingView view;
    shell::Application app{host, world.desktop(), view};
    SimDesktopWindow window{world, [this] { return &app.settings(); }};
    // The runner calls each function at once, so every event finishes before perform returns.
    DemoPlayer player{world, &window, app, [](const std::function<void()>& fn) { fn(); }};
};

TEST_F(DemoPlayerTest, PlaysTheOutsideWorldAndTheOwnersSettings) {
    play(R"({"do":"settings","values":{"taobaoid":"shop1","enabledogonstart":1}}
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
    EXPECT_EQ(world.clientAccount(), "shop1");
    // The chat of tb-buyer1 was closed, leaving only the chat of lily2010.
    EXPECT_EQ(world.openChats(), std::vector<std::string>{"lily2010"});
    const auto lines = world.chatLines("lily2010");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "包邮吗");
    EXPECT_TRUE(lines[1].notice);
    EXPECT_FALSE(world.fetionLoggedIn());
    EXPECT_FALSE(window.fetionSwitch->isChecked());
    EXPECT_TRUE(window.clientSwitch->isChecked());
}

TEST_F(DemoPlayerTest, BadScenarioNamesItsLine) {
    std::istringstream in("{\"do\":\"start\"}\n{\"do\":\"fly\"}\n");
    const auto error = player.load(in);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("line 2"), std::string::npos) << *error;
}

}  // namespace
}  // namespace pelmo::ui
