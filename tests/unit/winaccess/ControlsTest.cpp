/*
 * Tests the helpers that locate a window's child controls by class and position, either filling a
 * record or the shared WindowModel, and those that read, type into or click controls.
 * RecordingDesktop counts text fetches and class queries, so a test can prove a helper skipped
 * them. Sends are checked against a simulated chat client, whose sent list changes only once
 * desktop.pump() delivers the posted keys.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <set>
#include <string>

#include "WatchFixture.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "winaccess/Controls.h"

namespace pelmo::winaccess {
namespace {

using test::WatchFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A simulated desktop that remembers which windows were asked for their class and
// how often a control's text was fetched.
class RecordingDesktop : public sim::SimDesktop {
  public:
    // Recording before deferring to the base desktop lets a test prove a scan stopped early.
    std::string className(WindowHandle window) override {
        classAsked.insert(window);
        return SimDesktop::className(window);
    }
    std::string text(WindowHandle control) override {
        ++textCalls;
        return SimDesktop::text(control);
    }
    std::set<WindowHandle> classAsked;
    int textCalls = 0;
};

using ControlsTest = WatchFixture;
using RecordingControlsTest = test::WatchFixtureT<RecordingDesktop>;

TEST_F(ControlsTest, ChatInputIsTheLastRichEditAndHistoryTheFirstBrowserPane) {
    // In creation order, index 3 is the last RichEditComponent and index 1 is the first browser
    // pane; the later pane at index 4 is ignored.
    const Made chat = makeWindow("aliim.exe", "buyer - shop1",
                                 {"RichEditComponent", "Internet Explorer_Server", "ToolBar",
                                  "RichEditComponent", "Internet Explorer_Server"});
    ChatWindow record;
    record.window = chat.window;

    CollectChatControls(ctx, record);
    EXPECT_EQ(record.inputBox, chat.controls[3]);
    EXPECT_EQ(record.historyPane, chat.controls[1]);
}

// Controls are taken by order: the first edit, the first browser pane, the first combo box, then
// the second edit as the count box and the third as the message box. The edit at index 7 is a
// fourth and is not used.
TEST_F(ControlsTest, SmsControlsFollowTheirOrderAndAFourthEditChangesNothing) {
    const Made sms = makeWindow(
        "aliim.exe", "发送手机短信 - [shop1] 已绑定",
        {"EditComponent", "Internet Explorer_Server", "ComboBoxComponent", "RichEditComponent",
         "EditComponent", "ComboBoxComponent", "Internet Explorer_Server", "EditComponent"});
    desktop.setText(sms.controls[3], "99");
    desktop.setText(sms.controls[4], "7");
    SmsWindow record;
    record.window = sms.window;

    CollectSmsControls(ctx, record);
    EXPECT_EQ(record.firstEditBox, sms.controls[0]);
    EXPECT_EQ(record.historyPane, sms.controls[1]);
    EXPECT_EQ(record.phoneBox, sms.controls[2]);
    // A RichEditComponent counts as an edit component too.
    EXPECT_EQ(record.smsLeftBox, sms.controls[3]);
    EXPECT_EQ(record.smsLeft, 99);
    EXPECT_EQ(record.messageBox, sms.controls[4]);
}

struct CountCase {
    const char* text;
    int smsLeft;
};

class SmsCountTest : public WatchFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SmsCountTest, CountThatIsNotAWholeNumberReadsAsZero) {
    const Made sms = makeWindow("aliim.exe", "发送手机短信 - [shop1] 已绑定",
                                {"EditComponent", "EditComponent", "EditComponent"});
    desktop.setText(sms.controls[1], GetParam().text);
    SmsWindow record;
    record.window = sms.window;

    CollectSmsControls(ctx, record);
    EXPECT_EQ(record.smsLeftBox, sms.controls[1]);
    EXPECT_EQ(record.smsLeft, GetParam().smsLeft);
}

// Only text that is a whole number after trimming spaces counts: " 8 " gives 8, while trailing
// characters or a value beyond int32 range give 0.
INSTANTIATE_TEST_SUITE_P(Texts, SmsCountTest,
                         ::testing::Values(CountCase{"42", 42}, CountCase{" 8 ", 8},
                                           CountCase{"", 0}, CountCase{"abc", 0},
                                           CountCase{"12条", 0},
                                           CountCase{"99999999999999999999", 0}));

// Rich edits are taken in order as history, middle and input. The scan ends at the third, so the
// fourth rich edit and the last button are never asked their class.
TEST_F(RecordingControlsTest, FetionScanStopsAtTheThirdRichEdit) {
    const Made fetion = makeWindow(
        "fetionfx.exe", "与 owner@fetion 对话中",
        {"WindowsForms10.RICHEDIT50W.app.0.1", "Button", "WindowsForms10.RICHEDIT50W.app.0.1",
         "WindowsForms10.RICHEDIT50W.app.0.1", "WindowsForms10.RICHEDIT50W.app.0.1", "Button"});
    desktop.setText(fetion.controls[0], "owner@fetion 14:03\n在吗");

    CollectFetionControls(ctx, fetion.window);
    EXPECT_EQ(model.fetionHistoryBox, fetion.controls[0]);
    EXPECT_EQ(model.fetionMiddleBox, fetion.controls[2]);
    EXPECT_EQ(model.fetionInputBox, fetion.controls[3]);
    EXPECT_EQ(desktop.classAsked.count(fetion.controls[4]), 0u);
    EXPECT_EQ(desktop.classAsked.count(fetion.controls[5]), 0u);

    // Handles still set are kept when another Fetion chat window is scanned.
    const Made other = makeWindow(
        "fetionfx.exe", "与 owner@fetion 对话中",
        {"WindowsForms10.RICHEDIT50W", "WindowsForms10.RICHEDIT50W", "WindowsForms10.RICHEDIT50W"});
    CollectFetionControls(ctx, other.window);
    EXPECT_EQ(model.fetionHistoryBox, fetion.controls[0]);
    EXPECT_EQ(model.fetionInputBox, fetion.controls[3]);
}

// Index 1 is the first match. A second main window with its own toolbar does not replace the one
// already stored.
TEST_F(ControlsTest, ToolbarIsTheFirstEverFoundAndIsNeverReplaced) {
    const Made first =
        makeWindow("aliim.exe", "shop1-阿里旺旺2009", {"Panel", "FixedToolBar", "XFixedToolBarX"});
    const Made second = makeWindow("aliim.exe", "shop1-阿里旺旺2009", {"FixedToolBar"});

    FindToolbar(ctx, first.window);
    EXPECT_EQ(model.toolbarWindow, first.controls[1]);
    FindToolbar(ctx, second.window);
    EXPECT_EQ(model.toolbarWindow, first.controls[1]);
}

// An empty control reports no length, so no text fetch is made. A destroyed control or kNoWindow
// reads as empty.
TEST_F(RecordingControlsTest, ControlTextIsReadOnlyWhenTheControlReportsALength) {
    const Made w = makeWindow("aliim.exe", "x", {"EditComponent", "EditComponent"});
    desktop.setText(w.controls[1], "库存 12");

    EXPECT_EQ(GetControlText(desktop, w.controls[0]), "");
    EXPECT_EQ(desktop.textCalls, 0);
    EXPECT_EQ(GetControlText(desktop, w.controls[1]), "库存 12");

    desktop.destroyWindow(w.window);
    EXPECT_EQ(GetControlText(desktop, w.controls[1]), "");
    EXPECT_EQ(GetControlText(desktop, kNoWindow), "");
}

class ChatSendTest : public WatchFixture {
  protected:
    // Advancing scanPass before ScanWindows, as a watch pass would, leaves the buyer's chat in
    // model.chatWindows for each test.
    ChatSendTest() {
        client.login({});
        client.openChat("buyer");
        ++model.scanPass;
        ScanWindows(ctx);
    }
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
};

TEST_F(ChatSendTest, ReplyIsTypedIntoTheInputBoxAndSentAtTheNextPump) {
    ASSERT_EQ(model.chatWindows.size(), 1u);
    const ChatWindow& chat = model.chatWindows[0];

    SendChatReply(ctx, chat, "亲，今天发货");
    EXPECT_THAT(client.sent(), IsEmpty());  // Enter is only posted
    // The pump delivers the posted Enter, which makes the client send the typed text.
    desktop.pump();
    ASSERT_EQ(client.sent().size(), 1u);
    EXPECT_EQ(client.sent()[0].customer, "buyer");
    EXPECT_EQ(client.sent()[0].text, "亲，今天发货");
}

// A closed chat, a cleared inputBox and kNoWindow targets are all ignored; the final pump proves
// nothing was queued.
TEST_F(ChatSendTest, SendsToAClosedOrMissingInputBoxDoNothing) {
    ChatWindow chat = model.chatWindows.at(0);
    client.closeChat("buyer");
    SendChatReply(ctx, chat, "lost");
    chat.inputBox = kNoWindow;
    SendChatReply(ctx, chat, "nowhere");
    SetControlText(desktop, "x", kNoWindow);
    PressEnter(desktop, kNoWindow);
    desktop.pump();
    EXPECT_THAT(client.sent(), IsEmpty());
}

struct ClickCase {
    int iconX;
    int smsPosx;
    bool opens;
};

class SmsIconTest : public WatchFixture, public ::testing::WithParamInterface<ClickCase> {
  protected:
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
};

// The client opens the SMS window only if the click at SMSPosx hits its icon, and only after 800
// ms. Hence one check before advancing five seconds and one after.
TEST_P(SmsIconTest, ClickAtTheSetPositionOpensTheSmsWindowLater) {
    client.login({.smsIconX = GetParam().iconX, .smsWindowDelay = std::chrono::milliseconds(800)});
    settings.SMSPosx = GetParam().smsPosx;
    FindToolbar(ctx, client.mainWindow());
    ASSERT_NE(model.toolbarWindow, kNoWindow);

    ClickSmsIcon(ctx, model.toolbarWindow);
    EXPECT_EQ(client.smsWindow(), kNoWindow);
    desktop.advance(std::chrono::seconds(5));
    EXPECT_EQ(client.smsWindow() != kNoWindow, GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Positions, SmsIconTest,
                         ::testing::Values(ClickCase{125, 125, true}, ClickCase{55, 55, true},
                                           ClickCase{55, 125, false}));

}  // namespace
}  // namespace pelmo::winaccess
