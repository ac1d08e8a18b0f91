// What tells Pelmo that a chat changed, each seen under Wine with the stand-in chat
// client: the system's window events (a new chat window, a new pane, controls that
// come after their window) and the page's element count (a new message, a message
// grown by a text, a container put in anew), with the slow check for a page shown
// anew in the same pane. No page is polled here: between ticks nothing but the signals
// and the slow check's turn makes a page be read.
#include <string>
#include <vector>

#include "relay/PageReading.h"
#include "relay/RelayTick.h"
#include "support/ChatPageFixture.h"

namespace pelmo::wintest {
namespace {

class ChangeSignalTest : public ChatPageFixture {
  protected:
    void SetUp() override {
        ChatPageFixture::SetUp();
        openChat({"在吗"});
        if (HasFatalFailure()) return;
        relay::MonitoringStarted(relay);
        tick();  // start-up: the page as it stands is seen
        ASSERT_TRUE(state.windowSignals) << "the desktop tells nothing of its windows";
    }

    // The window events come through this thread's messages, as in pelmo.exe's loop.
    void tick() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        relay::RelayTick(relay, true);
    }
    // Ticks, one every half second, until the status box shows the message; how many.
    int ticksUntilShown(const std::string& text, int most) {
        for (int n = 1; n <= most; ++n) {
            tick();
            for (const auto& line : status) {
                if (line.find(")说:" + text) != std::string::npos) return n;
            }
            waitUntil([] { return false; }, 500ms);
        }
        return -1;
    }
};

TEST_F(ChangeSignalTest, EachChangeOfAChatIsSeen) {
    struct Case {
        std::vector<std::string> before;  // a command that changes the page first
        std::vector<std::string> write;   // what brings the message
        int ticks;                        // seen within this many ticks
    };
    const Case cases[] = {
        {{}, {"customer", kCustomer, "一条新消息"}, 1},
        {{}, {"grow", kCustomer, "又长了一段"}, 1},
        {{"reshape", kCustomer}, {"customer", kCustomer, "新容器里的消息"}, 1},
        {{"newpane", kCustomer}, {"customer", kCustomer, "新窗格里的消息"}, 1},
        {{"reload", kCustomer},
         {"customer", kCustomer, "重新载入后的消息"},
         relay::kSlowCheckTicks},
    };
    for (const Case& c : cases) {
        const std::string& text = c.write.back();
        SCOPED_TRACE(text);
        if (!c.before.empty()) client->command(c.before);
        tick();
        client->command(c.write);
        const int n = ticksUntilShown(text, c.ticks);
        EXPECT_GE(n, 1) << "not seen within " << c.ticks << " ticks";
    }
    EXPECT_EQ(state.chatFor(chat(), host.now()).pendingText,
              "一条新消息又长了一段新容器里的消息新窗格里的消息重新载入后的消息");
}

TEST_F(ChangeSignalTest, ANewChatWindowIsFoundAtTheNextTick) {
    const std::size_t scans = model.scanPass;
    client->command({"customer", "买家乙", "刚打开的窗口"});
    EXPECT_EQ(ticksUntilShown("刚打开的窗口", 1), 1);
    EXPECT_EQ(model.chatWindows.size(), 2u);
    EXPECT_EQ(static_cast<std::size_t>(model.scanPass), scans) << "found by a watch pass";
    EXPECT_TRUE(sawStatus("检测到与\"买家乙\"聊天窗口."));
}

TEST_F(ChangeSignalTest, AChatWindowThatLivesOneSecondIsRead) {
    client->command({"flash", "买家丙", "一秒就关", "1000"});
    EXPECT_GE(ticksUntilShown("一秒就关", 2), 1);
    EXPECT_EQ(state.chat(1) ? state.chat(1)->pendingText : "", "一秒就关");
}

TEST_F(ChangeSignalTest, AChatWindowFoundBeforeItsControlsGetsThemAndItsMessage) {
    client->command({"late", "买家丁", "控件后到", "800"});
    tick();
    ASSERT_EQ(model.chatWindows.size(), 2u) << "the window was not found at once";
    EXPECT_EQ(model.chatWindows[1].historyPane, platform::kNoWindow);
    EXPECT_GE(ticksUntilShown("控件后到", 4), 1);
    EXPECT_NE(model.chatWindows[1].inputBox, platform::kNoWindow);
    EXPECT_NE(model.chatWindows[1].historyPane, platform::kNoWindow);
}

}  // namespace
}  // namespace pelmo::wintest
