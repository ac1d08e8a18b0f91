// The chat client and Fetion show a window before all its controls exist: under Wine,
// with the stand-ins, the SMS window and the Fetion chat window found by the window
// events before their controls get them once they come, and the Fetion history is
// read once.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "relay/RelayTick.h"
#include "support/ChatPageFixture.h"

namespace pelmo::wintest {
namespace {

class LateControlsTest : public RelayFixture {
  protected:
    void SetUp() override {
        RelayFixture::SetUp();
        settings.taobaoid = "店铺1";
        settings.fetionremote = "owner-phone";
    }
    // A relay tick with this thread's messages taken first, as in pelmo.exe's loop.
    void tick() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        relay::RelayTick(relay, true);
    }
    // Ticks, one every half second, until the condition holds; whether it did.
    template <class F>
    bool tickUntil(F&& holds, int most = 10) {
        for (int n = 0; n < most; ++n) {
            tick();
            if (holds()) return true;
            waitUntil([] { return false; }, 500ms);
        }
        return false;
    }
};

TEST_F(LateControlsTest, SmsWindowGetsItsMessageAndCountBoxes) {
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    tick();
    client.command({"latesms", "1200"});
    tick();
    ASSERT_EQ(model.smsWindows.size(), 1u) << "the window was not found at once";
    EXPECT_EQ(model.smsWindows[0].messageBox, platform::kNoWindow);
    EXPECT_TRUE(tickUntil([&] {
        return model.smsWindows.size() == 1 && model.smsWindows[0].messageBox != 0 &&
               model.smsWindows[0].smsLeftBox != 0 && model.smsWindows[0].historyPane != 0;
    }));
}

TEST_F(LateControlsTest, FetionChatWindowGetsItsBoxesAndItsHistoryIsReadOnce) {
    StandIn fetion(L"fetionfx.exe", {"本地号", "owner-phone"});
    ASSERT_TRUE(fetion.running());
    startupPass = false;
    tick();
    ASSERT_NE(model.fetionInputBox, platform::kNoWindow);
    fetion.command({"reopen", "1200"});
    tick();
    EXPECT_EQ(model.fetionInputBox, platform::kNoWindow) << "the new window was not found at once";
    ASSERT_TRUE(tickUntil([&] { return model.fetionInputBox != platform::kNoWindow; }));
    EXPECT_NE(model.fetionHistoryBox, model.fetionInputBox);

    fetion.command({"phone", "不是回复"});
    tick();
    tick();
    tick();
    // A text from the phone without a chat number is refused once it is taken up.
    EXPECT_EQ(std::count(status.begin(), status.end(),
                         "手机回复没有有效的聊天编号（格式：编号#内容），未送出：不是回复"),
              1)
        << "the entry was not taken up once";
}

}  // namespace
}  // namespace pelmo::wintest
