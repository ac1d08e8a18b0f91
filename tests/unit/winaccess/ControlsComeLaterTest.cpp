#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "WatchFixture.h"
#include "winaccess/Controls.h"
#include "winaccess/Discovery.h"

namespace pelmo::winaccess {
namespace {

// The programs show a window before all its controls exist. A window found then gets
// its controls once they come, whether the desktop tells of them or a watch pass
// looks again; controls located by their order are the right ones in the end.
class ControlsComeLaterTest : public test::WatchFixture,
                              public ::testing::WithParamInterface<bool> {
  protected:
    ControlsComeLaterTest() { desktop.setTellsWindowChanges(GetParam()); }

    // What the watch timer or the relay tick does to find windows.
    void look() {
        if (GetParam()) {
            ASSERT_TRUE(TakeWindowSignals(ctx));
        } else {
            watchPass();
        }
    }
    // Controls added to a window after it was shown.
    std::vector<WindowHandle> add(const Made& made, const std::vector<std::string>& classes) {
        const std::uint32_t pid = desktop.windowProcessId(made.window);
        std::vector<WindowHandle> out;
        for (const std::string& cls : classes)
            out.push_back(desktop.createWindow(pid, cls, "", made.window));
        return out;
    }
};

TEST_P(ControlsComeLaterTest, ChatWindowGetsItsPageAndTheLastInputBox) {
    // The first rich edit alone would pass for the input box.
    const Made chat = makeWindow("aliim.exe", "buyer - shop1", {"RichEditComponent"});
    look();
    ASSERT_NE(chatFor(chat.window), nullptr);
    EXPECT_EQ(chatFor(chat.window)->historyPane, kNoWindow);

    const auto later = add(chat, {"Internet Explorer_Server", "ToolBar", "RichEditComponent"});
    look();
    ASSERT_NE(chatFor(chat.window), nullptr);
    EXPECT_EQ(chatFor(chat.window)->historyPane, later[0]);
    EXPECT_EQ(chatFor(chat.window)->inputBox, later[2]);
    EXPECT_THAT(takeStatus(), ::testing::ElementsAre("检测到与\"buyer\"聊天窗口."));
}

TEST_P(ControlsComeLaterTest, SmsWindowGetsItsCountAndMessageBoxes) {
    const Made sms = makeWindow("aliim.exe", "发送手机短信 - [shop1] 已绑定 13800000000",
                                {"EditComponent", "Internet Explorer_Server"});
    look();
    ASSERT_EQ(model.smsWindows.size(), 1u);
    EXPECT_EQ(model.smsWindows[0].messageBox, kNoWindow);

    const auto later = add(sms, {"ComboBoxComponent", "EditComponent", "EditComponent"});
    desktop.setText(later[1], "57");
    look();
    ASSERT_EQ(model.smsWindows.size(), 1u);
    const SmsWindow& record = model.smsWindows[0];
    EXPECT_EQ(record.historyPane, sms.controls[1]);
    EXPECT_EQ(record.phoneBox, later[0]);
    EXPECT_EQ(record.smsLeftBox, later[1]);
    EXPECT_EQ(record.smsLeft, 57);
    EXPECT_EQ(record.messageBox, later[2]);
}

TEST_P(ControlsComeLaterTest, FetionChatWindowGetsItsThreeBoxesInOrder) {
    const Made fetion = makeWindow("fetionfx.exe", "与 13800138000@fetion 对话中",
                                   {"WindowsForms10.RICHEDIT50W.app.0.1"});
    look();
    ASSERT_EQ(model.fetionChatWindow, fetion.window);
    EXPECT_EQ(model.fetionInputBox, kNoWindow);

    const auto later = add(fetion, {"Button", "WindowsForms10.RICHEDIT50W.app.0.1",
                                    "WindowsForms10.RICHEDIT50W.app.0.1"});
    look();
    EXPECT_EQ(model.fetionHistoryBox, fetion.controls[0]);
    EXPECT_EQ(model.fetionMiddleBox, later[1]);
    EXPECT_EQ(model.fetionInputBox, later[2]);
}

INSTANTIATE_TEST_SUITE_P(Looks, ControlsComeLaterTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Told" : "WatchPass"; });

}  // namespace
}  // namespace pelmo::winaccess
