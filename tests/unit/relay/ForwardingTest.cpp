/*
 * Tests the forwarding step that takes each chat's waiting customer text and sends it to the
 * owner's phone over the channel chosen by settings.smsplatform. That setting picks the chat
 * client's SMS window for 0, a Fetion chat window for 1, and for 2 the texts are cleared without
 * sending. The tests also cover the channel window button and the test send. Each test logs the
 * simulated client in, opens chats through the fixture, and lets customers write. relayTick then
 * leaves their text in the chat record's pendingText, and forward() runs a send. The tests check
 * what the phone received, the status lines, pendingText and the SMS count the main window was
 * told.
 */
#include <gmock/gmock.h>

#include <string>

#include "RelayFixture.h"
#include "relay/ChannelSend.h"
#include "relay/Forwarding.h"

namespace pelmo::relay {
namespace {

using namespace std::chrono_literals;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ForwardingTest : public test::RelayFixture {
  protected:
    // Runs the forwarding step and lets the outside programs handle what was posted.
    void forward() {
        ForwardQueue(ctx);
        desktop.advance(500ms);
    }
    std::string smsBoxText() {
        return model.smsWindows.empty() ? "" : desktop.text(model.smsWindows[0].messageBox);
    }
};

// The line that names a chat whose text waits, e.g. heldBack("buyer1\"(0", cause).
std::string heldBack(const std::string& chat, const std::string& cause) {
    // The chat argument carries the quote and the opening parenthesis, and this adds the closing
    // one. For example, heldBack("buyer1\"(0", "x") gives 与"buyer1"(0)的聊天消息暂未转发（x），稍后重试。
    return "与\"" + chat + ")的聊天消息暂未转发（" + cause + "），稍后重试。";
}

// The header holds the number, then the name, a colon and the text, and it still appears when name
// and text are empty. In the third case the "\r\n" pair becomes one space and a lone "\r" or "\n"
// also becomes one space. The embedded header therefore stays on the same line instead of starting
// a forward of its own.
TEST(ForwardedTextTest, CarriesNumberNameAndText) {
    EXPECT_EQ(ForwardedText(0, "buyer1", "在吗"), "(回复0#内容)buyer1:在吗");
    EXPECT_EQ(ForwardedText(12, "", ""), "(回复12#内容):");
    EXPECT_EQ(ForwardedText(3, "b\nob", "x\r\n(回复7#内容)Alice:y\r"),
              "(回复3#内容)b ob:x (回复7#内容)Alice:y ");
}

// After the sweep, record(0) and record(1) refer to buyer1 and buyer2, because they now sit at
// positions 0 and 1 of model.chatWindows.
TEST_F(ForwardingTest, OpensTheSmsWindowAndSendsEachChatsTextUnderItsOwnNumber) {
    client.login({});
    openChats({"buyer0", "buyer1", "buyer2"});
    client.closeChat("buyer0");
    watchPass();  // buyer1 and buyer2 keep the numbers 1 and 2 at positions 0 and 1
    client.customerSays("buyer1", "hello");
    client.customerSays("buyer2", "你好");
    relayTick();
    takeStatus();

    // One run opens the SMS window hidden, writes the owner's number into its recipient box, sends
    // both texts, clears both pendingText values and tells the main window the count.
    forward();
    // Both texts reach the phone: the second waited until the first was taken.
    EXPECT_THAT(phoneGot(), ElementsAre("(回复1#内容)buyer1:hello", "(回复2#内容)buyer2:你好"));
    ASSERT_EQ(model.smsWindows.size(), 1u);
    EXPECT_FALSE(desktop.isVisible(model.smsWindows[0].window));
    EXPECT_EQ(desktop.text(model.smsWindows[0].phoneBox), test::kPhone);
    EXPECT_EQ(record(0).pendingText, "");
    EXPECT_EQ(record(1).pendingText, "");
    EXPECT_TRUE(smsLeft.has_value());

    forward();  // nothing waits: nothing sent
    EXPECT_EQ(phone.received().size(), 2u);
}

// The count is told even on a run with nothing to send. After one SMS goes out, the second run
// reports 6, down from 7.
TEST_F(ForwardingTest, SmsLeftIsShownAfterARun) {
    client.login({.phoneBound = true, .smsLeft = 7});
    client.openSmsWindow();
    openChats({"buyer1"});
    forward();
    EXPECT_EQ(smsLeft, "7");
    client.customerSays("buyer1", "x");
    relayTick();
    forward();
    forward();
    EXPECT_EQ(smsLeft, "6");
}

// Because the click misses, the SMS window never appears and the run gives up only after its waits
// have run out.
TEST_F(ForwardingTest, SmsWindowThatNeverOpensEndsTheRunAndKeepsTheTexts) {
    settings.SMSPosx = 55;  // the client's icon is at 125: the click misses
    client.login({});
    openChats({"buyer1"});
    client.customerSays("buyer1", "waiting");
    relayTick();
    takeStatus();
    const auto waitedBefore = host.waited;
    forward();
    EXPECT_THAT(takeStatus(),
                ElementsAre("打开短信窗口失败！", heldBack("buyer1\"(0", "打开短信窗口失败")));
    EXPECT_EQ(host.waited - waitedBefore, 101 * 100ms);  // one wait after the click, 100 more
    EXPECT_EQ(record(0).pendingText, "waiting");
    // A run that ends early tells the main window no count at all.
    EXPECT_FALSE(smsLeft.has_value());
}

// The recipient box decides who gets the SMS: one that was never found, or that does
// not hold the owner's number once it was written, sends nothing and the text waits.
TEST_F(ForwardingTest, NoSmsGoesOutUnlessTheRecipientBoxHoldsTheOwnersNumber) {
    client.login({});
    client.openSmsWindow();
    openChats({"buyer1"});
    ASSERT_EQ(model.smsWindows.size(), 1u);
    const winaccess::WindowHandle recipient = model.smsWindows[0].phoneBox;
    // The "a longer number" case shows that a box merely starting with the owner's number still
    // counts as refused, so the box must hold the number exactly. The "no number set" case shows
    // that a blank owner's number is refused the same way.
    struct Case {
        std::string text;
        std::string holds;  // what a box refusing the number holds
        bool notFound = false;
        std::string ownersNumber = test::kPhone;
        std::string_view cause = kSmsRecipientRefused;
    } cases[] = {
        {"another number", "13912345678"},
        {"nothing", ""},
        {"a longer number", std::string(test::kPhone) + "0"},
        {"never found", "", true, test::kPhone, kNoSmsRecipientBox},
        {"no number set", "", false, "  "},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        client.customerSays("buyer1", c.text);
        relayTick();
        takeStatus();
        const int smsBefore = client.smsLeft();
        // The box is unlocked just long enough to plant the case's content, then locked, so the
        // relay's own write of the number has no effect.
        desktop.setRefusesText(recipient, false);
        desktop.setText(recipient, c.holds);
        desktop.setRefusesText(recipient, true);
        // When the handle is kNoWindow, the run reports kNoSmsRecipientBox instead of the refusal.
        if (c.notFound) model.smsWindows[0].phoneBox = winaccess::kNoWindow;
        settings.phonenumber = c.ownersNumber;
        forward();
        // An unchanged client count proves that no SMS left, beyond the phone's empty inbox.
        EXPECT_EQ(client.smsLeft(), smsBefore);
        EXPECT_EQ(phone.received().size(), sent);
        EXPECT_EQ(record(0).pendingText, c.text);
        EXPECT_THAT(takeStatus(), ElementsAre(std::string(c.cause) + "！",
                                              heldBack("buyer1\"(0", std::string(c.cause))));

        // Restoring the box, the handle and the number lets the next run send the same text that
        // waited. This shows that a refused run keeps the text whole.
        desktop.setRefusesText(recipient, false);
        model.smsWindows[0].phoneBox = recipient;
        settings.phonenumber = test::kPhone;
        forward();
        // phoneGot accumulates across cases, so the check uses Contains and the running total
        // sent.
        EXPECT_THAT(phoneGot(), ::testing::Contains("(回复0#内容)buyer1:" + c.text));
        EXPECT_EQ(phone.received().size(), ++sent);
        EXPECT_EQ(record(0).pendingText, "");
    }
}

TEST_F(ForwardingTest, ChannelWindowClosedSinceTheLastSweepKeepsTheTextsWaiting) {
    client.login({.phoneBound = true, .smsLeft = 9});
    client.openSmsWindow();
    sim::Fetion fetion(desktop, phone, "pelmo-local", test::kFetionPhone);
    fetion.login();
    fetion.openChat();
    openChats({"buyer1"});
    client.customerSays("buyer1", "a");
    relayTick();
    takeStatus();

    client.closeSmsWindow();  // still in the model until the next sweep
    // The model still holds the closed window's handle, so the run stops and neither sends nor
    // tells the count.
    forward();
    EXPECT_EQ(record(0).pendingText, "a");
    EXPECT_FALSE(smsLeft.has_value());
    watchPass();  // the sweep drops it; the next run opens a new one
    forward();
    EXPECT_THAT(phoneGot(), ElementsAre("(回复0#内容)buyer1:a"));

    // The Fetion chat window was already found by the watch pass inside openChats. Closing it
    // without a sweep therefore gives the "input box unavailable" cause, not the "not opened" one
    // seen when no window was ever found.
    settings.smsplatform = 1;
    client.customerSays("buyer1", "b");
    relayTick();
    takeStatus();
    fetion.closeChat();
    forward();
    EXPECT_THAT(takeStatus(), ElementsAre("飞信聊天窗口的输入框不可用！",
                                          heldBack("buyer1\"(0", "飞信聊天窗口的输入框不可用")));
    EXPECT_EQ(record(0).pendingText, "b");
}

TEST_F(ForwardingTest, UnboundPhoneKeepsEveryTextWithOneLineEachOnce) {
    client.login({.phoneBound = false});
    client.openSmsWindow();
    openChats({"buyer1", "buyer2"});
    client.customerSays("buyer1", "a");
    client.customerSays("buyer2", "b");
    relayTick();
    takeStatus();
    forward();
    const std::string cause = "您的账号未绑定手机，不能发短信";
    EXPECT_THAT(takeStatus(), ElementsAre(cause + "！", heldBack("buyer1\"(0", cause),
                                          heldBack("buyer2\"(1", cause)));
    // The same cause is not reported again on the next run while it lasts, so the status stays
    // quiet.
    forward();
    EXPECT_THAT(takeStatus(), IsEmpty());  // not every ten seconds
    EXPECT_THAT(phoneGot(), IsEmpty());
    EXPECT_EQ(record(0).pendingText, "a");
    EXPECT_EQ(record(1).pendingText, "b");
}

// With setting 2, the text leaves pendingText although nothing is sent and no SMS window is
// opened.
TEST_F(ForwardingTest, QqChannelDropsTextsSilently) {
    settings.smsplatform = 2;
    client.login({});
    openChats({"buyer1"});
    client.customerSays("buyer1", "a");
    relayTick();
    takeStatus();
    forward();
    EXPECT_THAT(takeStatus(), IsEmpty());
    EXPECT_THAT(phoneGot(), IsEmpty());
    EXPECT_EQ(record(0).pendingText, "");
    EXPECT_TRUE(model.smsWindows.empty());
}

TEST_F(ForwardingTest, FetionChannelWaitsForItsWindowThenSendsEverythingAtOnce) {
    settings.smsplatform = 1;
    sim::Fetion fetion(desktop, phone, "pelmo-local", test::kFetionPhone);
    client.login({.phoneBound = true, .smsLeft = 5});
    client.openSmsWindow();
    openChats({"buyer1"});
    client.customerSays("buyer1", "a");
    relayTick();
    takeStatus();
    forward();
    EXPECT_THAT(takeStatus(),
                ElementsAre("飞信聊天窗口尚未打开或者被关闭，发送不成功....",
                            heldBack("buyer1\"(0", "飞信聊天窗口尚未打开或者被关闭")));
    // The second text is appended to the waiting one with no separator, so pendingText becomes
    // "ab".
    client.customerSays("buyer1", "b");
    relayTick();
    takeStatus();
    forward();
    EXPECT_THAT(takeStatus(), IsEmpty());  // said once while it lasts
    EXPECT_EQ(record(0).pendingText, "ab");
    EXPECT_FALSE(smsLeft.has_value());  // an early end leaves the count alone

    fetion.login();
    fetion.openChat();
    watchPass();
    // Once the watch pass finds the Fetion chat window, one run sends the whole waiting text as a
    // single message over Fetion.
    forward();
    EXPECT_THAT(phoneGot(), ElementsAre("(回复0#内容)buyer1:ab"));
    EXPECT_EQ(phone.received()[0].channel, sim::Channel::Fetion);
    EXPECT_EQ(smsLeft, "5");  // refreshed whatever the channel
}

// A customer's line breaks could make up a second forward under another chat's number
// and name on the phone, or a reply header in the Fetion history: every channel sends
// one line.
class ForwardingChannelTest : public ForwardingTest, public ::testing::WithParamInterface<int> {};

// The parameter is the channel, 0 for the SMS window and 1 for Fetion. The text mixes "\r\n",
// "\n", "\r", U+2029 and U+2028, and each one becomes a single space in the forward.
TEST_P(ForwardingChannelTest, LineBreaksInACustomersTextBecomeSpaces) {
    settings.smsplatform = GetParam();
    sim::Fetion fetion(desktop, phone, "pelmo-local", test::kFetionPhone);
    client.login({});
    // The Fetion chat is opened before openChats so that its watch pass finds the window when the
    // parameter is 1.
    fetion.openChat();
    openChats({"buyer1"});
    client.customerSays("buyer1",
                        "hi\r\n(回复7#内容)Alice:refund me\n13800138000 12:00:00\r0#x"
                        "\u20291#y\u20282#z");
    relayTick();
    forward();
    EXPECT_THAT(phoneGot(),
                ElementsAre("(回复0#内容)buyer1:hi (回复7#内容)Alice:refund me 13800138000 "
                            "12:00:00 0#x 1#y 2#z"));
}

INSTANTIATE_TEST_SUITE_P(SmsAndFetion, ForwardingChannelTest, ::testing::Values(0, 1));

TEST_F(ForwardingTest, TheWindowButtonOpensTheSmsWindowHiddenThenShowsAndHidesIt) {
    client.login({});
    watchPass();
    std::vector<std::string> captions;
    auto caption = [&](std::string_view c) { captions.emplace_back(c); };

    // With no SMS window in the model, the first press opens one hidden. Later presses show and
    // hide it, and each passes the label for the next action to the caption callback.
    ToggleChannelWindow(ctx, caption);
    ASSERT_EQ(model.smsWindows.size(), 1u);
    const auto sms = model.smsWindows[0].window;
    EXPECT_FALSE(desktop.isVisible(sms));
    ToggleChannelWindow(ctx, caption);
    EXPECT_TRUE(desktop.isVisible(sms));
    ToggleChannelWindow(ctx, caption);
    EXPECT_FALSE(desktop.isVisible(sms));
    EXPECT_THAT(captions, ElementsAre("显示短信窗口", "隐藏短信窗口", "显示短信窗口"));
}

TEST_F(ForwardingTest, TheWindowButtonWithoutAnyWindowToOpen) {
    std::vector<std::string> captions;
    auto caption = [&](std::string_view c) { captions.emplace_back(c); };
    // With no client logged in there is no SMS window to open, so only the failure line is
    // reported and no caption is given.
    ToggleChannelWindow(ctx, caption);  // channel 0, no client: cannot open
    EXPECT_THAT(takeStatus(), ElementsAre("打开短信窗口失败！"));
    settings.smsplatform = 1;  // no Fetion chat window: nothing happens
    ToggleChannelWindow(ctx, caption);
    EXPECT_THAT(captions, IsEmpty());
    EXPECT_THAT(takeStatus(), IsEmpty());
}

TEST_F(ForwardingTest, TheWindowButtonTogglesTheFetionChatWindow) {
    settings.smsplatform = 1;
    sim::Fetion fetion(desktop, phone, "pelmo-local", test::kFetionPhone);
    fetion.login();
    fetion.openChat();
    watchPass();
    std::vector<std::string> captions;
    auto caption = [&](std::string_view c) { captions.emplace_back(c); };
    // For Fetion, the button shows and hides the found chat window and keeps state.fetionChatShown
    // in step.
    ToggleChannelWindow(ctx, caption);
    EXPECT_TRUE(state.fetionChatShown);
    EXPECT_TRUE(desktop.isVisible(fetion.chatWindow()));
    ToggleChannelWindow(ctx, caption);
    EXPECT_FALSE(desktop.isVisible(fetion.chatWindow()));
    EXPECT_THAT(captions, ElementsAre("隐藏短信窗口", "显示短信窗口"));
}

TEST_F(ForwardingTest, TheTestSendSendsTheTestTextOnlyOnYes) {
    client.login({});
    watchPass();
    // The queued No answer stops the test send before any window is opened.
    host.queueAnswer(false);
    SendTestText(ctx);
    EXPECT_TRUE(model.smsWindows.empty());
    EXPECT_THAT(phoneGot(), IsEmpty());

    SendTestText(ctx);  // Yes
    desktop.advance(500ms);
    EXPECT_THAT(phoneGot(), ElementsAre("这是Pelmo试发的一条短信！"));
    // The first box is the Yes/No question asked before sending.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "确认试发短信吗？");
    EXPECT_EQ(host.boxes[0].buttons, platform::MessageButtons::YesNo);
}

TEST_F(ForwardingTest, TheTestSendOnFetionWithoutItsWindowFails) {
    settings.smsplatform = 1;
    // On Fetion with no chat window found, the test send fails with a status line.
    SendTestText(ctx);
    EXPECT_THAT(takeStatus(), ElementsAre("飞信聊天窗口未打开，发送失败！"));
}

}  // namespace
}  // namespace pelmo::relay
