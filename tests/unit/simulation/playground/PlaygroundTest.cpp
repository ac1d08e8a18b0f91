/*
 * Tests Playground, the interactive surface over a SimWorld. Its switches and the stored settings
 * decide which accounts the simulated programs log in with. Its chats carry customer text to the
 * program, and its phone view shows the texts the program sends and takes the owner's replies.
 * Settings are written to the ConfigStore on the fake host and taken by loadSettings, after which
 * refresh makes the playground follow them. tick fires the core's timers by hand in a fixed order,
 * moving the desktop on between them.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "simulation/playground/Playground.h"
#include "simulation/world/SimWorld.h"
#include "store/ConfigStore.h"
#include "support/FakeHost.h"

namespace pelmo::sim {
namespace {

using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Pelmo's core on the simulated desktop with the playground on the same desktop.
// The core's timers are fired by hand; waits move the desktop on.
class PlaygroundTest : public ::testing::Test {
  protected:
    PlaygroundTest() {
        host.onWait = [this](std::chrono::milliseconds d) { desktop.advance(d); };
        app.startUp();
    }

    void store(const char* key, const char* value) {
        // Each call writes one key through a fresh ConfigStore on the fake host, which is where
        // loadSettings reads it from later.
        store::ConfigStore(host).WriteConfig("taobao", key, value);
    }
    // Both steps are needed: loadSettings makes the application take the stored values, and
    // refresh makes the playground act on them.
    void settingsTaken() {
        app.loadSettings();
        playground.refresh();
    }
    // One round of the core's timers, with the desktop moving on between them.
    void tick() {
        // The watch pass comes first, so a chat opened before the tick is found before relay and
        // forward run. Relay runs twice, once per 500 ms, and one round covers 1.5 s of desktop
        // time.
        app.onWatchTimer();
        desktop.advance(500ms);
        app.onRelayTimer();
        app.onForwardTimer();
        desktop.advance(500ms);
        app.onRelayTimer();
        desktop.advance(500ms);
        playground.refresh();
    }
    std::string phoneText() const {
        std::string all;
        for (const auto& line : playground.phoneLines()) all += line.text + '\n';
        return all;
    }

    testing::FakeHost host;
    sim::SimWorld world;
    // This reference points into world, so it must be declared after world. app and playground
    // follow it for the same reason.
    sim::SimDesktop& desktop = world.desktop();
    shell::RecordingView view;
    shell::Application app{host, desktop, view};
    Playground playground{world, [this] { return &app.settings(); }};
};

TEST_F(PlaygroundTest, ChatClientFollowsTheAccountOfTheSettingsAndItsSwitch) {
    EXPECT_FALSE(world.clientLoggedIn());
    EXPECT_TRUE(contains(playground.clientState(), "参数设置")) << playground.clientState();
    EXPECT_EQ(playground.openChat("tb-buyer"), "") << "no chat without a logged-in client";

    store("taobaoid", "shop1");
    settingsTaken();
    EXPECT_EQ(world.clientAccount(), "shop1");
    EXPECT_EQ(playground.clientState(), "账号 shop1 已登录");

    store("taobaoid", "shop2");
    settingsTaken();
    EXPECT_EQ(world.clientAccount(), "shop2");

    playground.setClientSwitch(false);
    EXPECT_FALSE(world.clientLoggedIn());
    EXPECT_EQ(playground.clientState(), "未登录");
    playground.refresh();
    // The switch set off by hand outweighs the stored account, even through refresh.
    EXPECT_FALSE(world.clientLoggedIn()) << "the switch holds against the settings";
    playground.setClientSwitch(true);
    EXPECT_EQ(world.clientAccount(), "shop2");
}

TEST_F(PlaygroundTest, FetionFollowsItsAccountsAndItsSwitch) {
    EXPECT_TRUE(contains(playground.fetionState(), "未设置飞信账号"));
    store("fetionLocal", "shop1-fetion");
    settingsTaken();
    EXPECT_FALSE(world.fetionLoggedIn()) << "both accounts are needed";
    store("fetionRemote", "13800138000");
    settingsTaken();
    EXPECT_TRUE(world.fetionLoggedIn());
    EXPECT_EQ(world.fetionRemote(), "13800138000");
    playground.setFetionSwitch(false);
    EXPECT_FALSE(world.fetionLoggedIn());
    EXPECT_EQ(playground.fetionState(), "未登录");
}

TEST_F(PlaygroundTest, ChatsOpenCloseAndTakeTheCustomersTextOnlyWhereTheyAre) {
    store("taobaoid", "shop1");
    settingsTaken();
    // An empty name asks for a generated one. Because buyer02 was opened by hand, the next
    // generated name skips to buyer03.
    EXPECT_EQ(playground.openChat(""), "buyer01");
    EXPECT_EQ(playground.openChat("buyer02"), "buyer02");
    EXPECT_EQ(playground.openChat(""), "buyer03") << "an open name is never given twice";
    EXPECT_EQ(playground.openChat("tb-buyer 甲"), "tb-buyer 甲");
    EXPECT_EQ(world.openChats().size(), 4u);

    // Empty text is refused, and so is a name with no open chat.
    EXPECT_FALSE(playground.customerSays("tb-buyer 甲", "", false));
    EXPECT_FALSE(playground.customerSays("nobody", "在吗", false)) << "no such chat";
    EXPECT_TRUE(playground.customerSays("tb-buyer 甲", "在吗？\n<b>这件</b>有货吗", false));
    desktop.advance(100ms);
    const std::string page = playground.transcript("tb-buyer 甲");
    EXPECT_TRUE(contains(page, "tb-buyer 甲(")) << page;
    EXPECT_TRUE(contains(page, "<b>这件</b>有货吗")) << "markup typed is text: " << page;
    EXPECT_EQ(playground.transcript("buyer01"), "") << "nothing said there";

    EXPECT_TRUE(playground.customerSays("buyer01", "包邮吗", true));
    EXPECT_TRUE(contains(playground.transcript("buyer01"), "（")) << "the offline notice";

    EXPECT_TRUE(playground.closeChat("buyer02"));
    EXPECT_FALSE(playground.closeChat("buyer02")) << "closed already";
    EXPECT_EQ(world.openChats().size(), 3u);
    // With the client logged out, no chat accepts text and none can be closed.
    playground.setClientSwitch(false);
    EXPECT_FALSE(playground.customerSays("buyer01", "还在吗", false));
    EXPECT_FALSE(playground.closeChat("buyer01"));
}

TEST_F(PlaygroundTest, CustomerTextReachesThePhoneAndTheReplyComesBack) {
    store("taobaoid", "shop1");
    store("phonenumber", "13912345678");
    store("enabledogonstart", "1");
    settingsTaken();
    app.applyStartSwitch();  // monitoring on

    ASSERT_EQ(playground.openChat("tb-buyer"), "tb-buyer");
    tick();  // the watch pass finds the chat
    ASSERT_TRUE(playground.customerSays("tb-buyer", "在吗？这件有货吗", false));
    // Allows up to six ticks, 9 s of desktop time, for the text to travel from the chat to the
    // phone. The loop stops as soon as the phone has received something.
    for (int i = 0; i < 6 && world.phone().received().empty(); ++i) tick();
    ASSERT_FALSE(world.phone().received().empty());
    ASSERT_FALSE(playground.phoneLines().empty());
    EXPECT_FALSE(playground.phoneLines().front().fromOwner);
    EXPECT_TRUE(phoneText().starts_with("[短信] ")) << phoneText();
    EXPECT_TRUE(contains(phoneText(), "在吗？这件有货吗"));

    // An empty reply is refused. The chat later receives the text without its "0#" prefix, as the
    // transcript check below shows.
    EXPECT_FALSE(playground.reply("", true));
    ASSERT_TRUE(playground.reply("0#有货，今天发", true));
    EXPECT_EQ(playground.phoneLines().back(),
              (Playground::PhoneLine{"我 → 短信：0#有货，今天发", true}));
    for (int i = 0; i < 4 && !contains(playground.transcript("tb-buyer"), "有货，今天发"); ++i)
        tick();
    EXPECT_TRUE(contains(playground.transcript("tb-buyer"), "有货，今天发"));
    // A second refresh must not add texts that are already shown.
    const std::size_t lines = playground.phoneLines().size();
    playground.refresh();
    EXPECT_EQ(playground.phoneLines().size(), lines) << "each text is shown once";
}

TEST_F(PlaygroundTest, WithoutAutoLoginTheSettingsLeaveTheProgramsAlone) {
    // With auto-login off, stored settings no longer log the client in, but the manual switch
    // still does.
    playground.setAutoLogin(false);
    store("taobaoid", "shop1");
    settingsTaken();
    EXPECT_FALSE(world.clientLoggedIn());
    playground.showClientSwitch(false);
    EXPECT_FALSE(playground.clientSwitch());
    playground.setClientSwitch(true);
    EXPECT_EQ(world.clientAccount(), "shop1") << "the person's switch acts either way";
}

}  // namespace
}  // namespace pelmo::sim
