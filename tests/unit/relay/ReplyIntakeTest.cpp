/*
 * Exercises reply intake end to end against a simulated desktop. The phone sends a reply by SMS or
 * through Fetion, and a relay tick reads it from the client's SMS window or from the Fetion chat
 * history. Each test then checks what was typed into the buyer chat windows, the status lines, the
 * response counters and any answer sent back to the phone. ReplyIntakeTest builds on RelayFixture,
 * whose desktop, phone, client, settings, counters and status box every test here shares, and
 * SetUp opens four numbered chats before each test. Both helpers advance the simulated clock by
 * half a second after their step, so delayed typing and sends have landed before anything is
 * collected.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PageMarkup.h"
#include "RelayFixture.h"
#include "relay/Forwarding.h"
#include "relay/ReplyDelivery.h"
#include "relay/ReplyIntake.h"

namespace pelmo::relay {
namespace {

using namespace std::chrono_literals;

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Shared fixture whose helpers run one relay step and read back what the phone or the chat windows
// received; the Fetion simulator lives here alongside the fixture's own simulators.
class ReplyIntakeTest : public test::RelayFixture {
  protected:
    // The phone's answers through the channel, after a forwarding step.
    std::vector<std::string> answersBy(sim::Channel channel) {
        // Answers to the phone go out in a forwarding step, so one runs first, and the half second
        // lets its sends reach the simulated phone before they are read.
        ForwardQueue(ctx);
        desktop.advance(500ms);
        std::vector<std::string> out;
        // phone.received() holds everything received since SetUp, so each call returns all answers
        // on that channel so far; later tests use SizeIs(1) on it to show that no second answer
        // came.
        for (const auto& r : phone.received())
            if (r.channel == channel) out.push_back(r.text);
        return out;
    }
    // An empty answer in a table row means the phone hears nothing, so "" maps to {} while "x"
    // maps to {"x"}.
    static std::vector<std::string> expectedAnswer(const std::string& answer) {
        if (answer.empty()) return {};
        return {answer};
    }

    // Chats buyer0..buyer3 with the numbers 0..3, the SMS window and Fetion open.
    void SetUp() override {
        client.login({});
        client.openSmsWindow();
        fetion.login();
        fetion.openChat();
        openChats({"buyer0", "buyer1", "buyer2", "buyer3"});
    }
    // One tick, then what the chat windows sent.
    std::vector<std::string> tickAndCollect() {
        // chatSent() is cumulative as well: deliveries from earlier ticks show up again in later
        // results, which is why several expectations repeat them.
        relayTick();
        desktop.advance(500ms);
        return chatSent();
    }

    // "pelmo-local" is the account whose entries are the relay's own forwards, and kFetionPhone is
    // the phone's account; the Fetion tests below build headers from these two.
    sim::Fetion fetion{desktop, phone, "pelmo-local", test::kFetionPhone};
};

// One table row: the text the phone sends, the chat messages expected as "buyerN:text" and the
// status lines expected. The SMS table strips the first status line, the echo of the shown
// message, before comparing; the Fetion table compares every line.
struct ReplyCase {
    std::string fromPhone;
    std::vector<std::string> delivered;
    std::vector<std::string> statusAfterShown;  // status lines after the message line
    // What the phone hears back through the channel the reply came by; empty: nothing.
    std::string answer;
};

// Names each instance by the phone's text alone, so a failing row can be found in the output.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << '"' << c.fromPhone << '"'; }

class SmsReplyTable : public ReplyIntakeTest, public ::testing::WithParamInterface<ReplyCase> {};

// An SMS reply first shows up in the status box as a line starting with the phone number. Both the
// total and today's counter must equal the number of delivered replies, and the answer goes back
// only by SMS, never through Fetion.
TEST_P(SmsReplyTable, DeliversWhatTheConventionGives) {
    phone.replyBySms(GetParam().fromPhone);
    EXPECT_EQ(tickAndCollect(), GetParam().delivered);
    auto lines = takeStatus();
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.front(), StartsWith(test::kPhone));
    lines.erase(lines.begin());
    EXPECT_EQ(lines, GetParam().statusAfterShown);
    // A reply counts when it is typed into its chat.
    const auto typed = static_cast<std::int32_t>(GetParam().delivered.size());
    EXPECT_EQ(counters.total.responseMsg, typed);
    EXPECT_EQ(counters.today.responseMsg, typed);
    EXPECT_EQ(answersBy(sim::Channel::Sms), expectedAnswer(GetParam().answer));
    EXPECT_THAT(answersBy(sim::Channel::Fetion), IsEmpty());
}

// SMS rows: spaces around the number are trimmed, a prefix ending in ")" before the number is
// skipped, only the first "#" splits, and CR LF stays in the typed text. A number with no open
// chat, even one too large for int32, gets a not-found status and answer, while text without a
// valid number gets the format hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmsReplyTable,
    ::testing::Values(
        ReplyCase{"3#ok", {"buyer3:ok"}, {}, ""}, ReplyCase{"x)3#ok", {"buyer3:ok"}, {}, ""},
        ReplyCase{"3#ok#more", {"buyer3:ok#more"}, {}, ""},
        ReplyCase{"0#订单#12345已发", {"buyer0:订单#12345已发"}, {}, ""},
        ReplyCase{" 1 #line1\r\nline2", {"buyer1:line1\r\nline2"}, {}, ""},
        ReplyCase{"好的谢谢",
                  {},
                  {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：好的谢谢"},
                  "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：好的谢谢"},
        ReplyCase{"x#ok",
                  {},
                  {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：x#ok"},
                  "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：x#ok"},
        ReplyCase{"#",
                  {},
                  {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：#"},
                  "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：#"},
        ReplyCase{"x)#",
                  {},
                  {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：x)#"},
                  "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：x)#"},
        ReplyCase{"7#这件还有货，今天下午就能发出，请放心",
                  {},
                  {"回复的聊天窗口(7)不存在，回复未送出：这件还有货，今天下午就能发出，请放心"},
                  "Pelmo：回复未送出（7号会话不存在）：这件还有货，今天下午就能发出，请放心"},
        // Cut to a few characters, on one line.
        ReplyCase{"9#第一行\r\n第二行：这一句话很长很长，长得一条短信装不下",
                  {},
                  {"回复的聊天窗口(9)"
                   "不存在，回复未送出：第一行\r\n第二行：这一句话很长很长，长得一条短信装不下"},
                  "Pelmo：回复未送出（9号会话不存在）：第一行 第二行：这一句话很长很长，长得一…"},
        ReplyCase{"99999999999#a",
                  {},
                  {"回复的聊天窗口(99999999999)不存在，回复未送出：a"},
                  "Pelmo：回复未送出（99999999999号会话不存在）：a"}));

class FetionReplyTable : public ReplyIntakeTest, public ::testing::WithParamInterface<ReplyCase> {};

// Fetion replies add no echo line to the status box, so the whole status list is compared, and
// only the total counter is checked.
TEST_P(FetionReplyTable, DeliversWhatTheConventionGives) {
    phone.replyByFetion(GetParam().fromPhone);
    EXPECT_EQ(tickAndCollect(), GetParam().delivered);
    EXPECT_EQ(takeStatus(), GetParam().statusAfterShown);
    EXPECT_EQ(counters.total.responseMsg, static_cast<std::int32_t>(GetParam().delivered.size()));
    EXPECT_EQ(answersBy(sim::Channel::Fetion), expectedAnswer(GetParam().answer));
    EXPECT_THAT(answersBy(sim::Channel::Sms), IsEmpty());
}

// Fetion rows are stricter than SMS: there is no ")" prefix to skip, and "#ok", with an empty
// number, is refused with the format hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetionReplyTable,
    ::testing::Values(ReplyCase{"3#ok", {"buyer3:ok"}, {}, ""},
                      // No chat number is no reply, not a reply to chat 0.
                      ReplyCase{"x#ok",
                                {},
                                {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：x#ok"},
                                "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：x#ok"},
                      ReplyCase{"2#ok#more", {"buyer2:ok#more"}, {}, ""},
                      ReplyCase{"#ok",
                                {},
                                {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：#ok"},
                                "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：#ok"},
                      ReplyCase{"ok",
                                {},
                                {"手机回复没有有效的聊天编号（格式：编号#内容），未送出：ok"},
                                "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：ok"},
                      ReplyCase{"1#明天 9:30\r\n营业时间 9:00-22:00",
                                {"buyer1:明天 9:30\r\n营业时间 9:00-22:00"},
                                {},
                                ""},
                      ReplyCase{"7#ok",
                                {},
                                {"回复的聊天窗口(7)不存在，回复未送出：ok"},
                                "Pelmo：回复未送出（7号会话不存在）：ok"}));

// The comma operator sends each text and ticks once for it. "0#" has an empty body and "0##" has
// the body "#"; both count as typed replies and draw no answer.
TEST_F(ReplyIntakeTest, EmptyReplyTextsReachTheirChatWithoutHarm) {
    for (const char* text : {"0#", "0##"}) phone.replyBySms(text), relayTick();
    desktop.advance(500ms);
    EXPECT_EQ(counters.total.responseMsg, 2);
    EXPECT_THAT(answersBy(sim::Channel::Sms), IsEmpty());
    // Nothing goes anywhere else.
    for (const std::string& sent : chatSent()) EXPECT_THAT(sent, StartsWith("buyer0:"));
}

// With no phone number configured, no SMS sender matches the owner, so even a well-formed reply is
// ignored.
TEST_F(ReplyIntakeTest, EmptyPhoneNumberRecognisesNoSmsSender) {
    settings.phonenumber = "";
    phone.replyBySms("0#ok");
    EXPECT_THAT(tickAndCollect(), IsEmpty());
    EXPECT_EQ(counters.total.responseMsg, 0);  // no one is the owner
}

// The customer's message is forwarded to the phone by SMS, and the first takeStatus drops the
// lines that forward produced. The next tick sees the forward in the SMS history: it gets a single
// "shown" status line from shop1 but is neither typed nor counted.
TEST_F(ReplyIntakeTest, OurOwnForwardInTheSmsHistoryIsNeitherCountedNorDelivered) {
    client.customerSays("buyer0", "hi");
    relayTick();
    ForwardQueue(ctx);
    desktop.advance(500ms);
    takeStatus();
    EXPECT_THAT(tickAndCollect(), IsEmpty());
    // The client shows the sent text in its history: shown once, not a reply.
    EXPECT_THAT(takeStatus(),
                ElementsAre(AllOf(StartsWith("shop1("), EndsWith(")说:(回复0#内容)buyer0:hi"))));
    EXPECT_EQ(counters.total.responseMsg, 0);
}

// With startupPass set, the first tick only records what both histories already hold and then
// clears the flag. The SMS text still gets its echo line, the Fetion text gets none, and the
// second tick still delivers neither.
TEST_F(ReplyIntakeTest, FirstTickAfterStartUpRecordsRepliesWithoutDelivering) {
    phone.replyBySms("1#old sms");
    phone.replyByFetion("1#old fetion");
    startupPass = true;
    EXPECT_THAT(tickAndCollect(), IsEmpty());
    EXPECT_FALSE(startupPass);
    EXPECT_EQ(counters.total.responseMsg, 0);  // nothing typed
    EXPECT_THAT(takeStatus(), ElementsAre(EndsWith(")说:1#old sms")));
    EXPECT_THAT(tickAndCollect(), IsEmpty());  // and not later either
    // Old texts are not replies to answer.
    EXPECT_THAT(answersBy(sim::Channel::Sms), IsEmpty());
    EXPECT_THAT(answersBy(sim::Channel::Fetion), IsEmpty());
}

// One answer per reply, through the channel it came by; our answers show in both
// histories and are never taken for replies themselves.
TEST_F(ReplyIntakeTest, TheOwnerHearsOnceOfAReplyThatWentNowhere) {
    // Chat 9 does not exist and the Fetion text has no number, so each draws exactly one answer
    // through its own channel.
    phone.replyBySms("9#有货");
    phone.replyByFetion("好的谢谢");
    tickAndCollect();
    EXPECT_THAT(answersBy(sim::Channel::Sms),
                ElementsAre("Pelmo：回复未送出（9号会话不存在）：有货"));
    EXPECT_THAT(answersBy(sim::Channel::Fetion),
                ElementsAre("Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：好的谢谢"));
    takeStatus();
    // Three more ticks read histories that now contain the relay's own answers. The counts staying
    // at one, and the absence of any repeated refusal status, show those answers are never parsed
    // as new replies.
    for (int step = 0; step < 3; ++step) tickAndCollect();
    EXPECT_THAT(answersBy(sim::Channel::Sms), ::testing::SizeIs(1));
    EXPECT_THAT(answersBy(sim::Channel::Fetion), ::testing::SizeIs(1));
    EXPECT_THAT(takeStatus(), ::testing::Not(::testing::Contains(::testing::AnyOf(
                                  StartsWith("回复的聊天窗口"), StartsWith("手机回复")))));
    EXPECT_EQ(counters.total.responseMsg, 0);
    EXPECT_THAT(chatSent(), IsEmpty());
}

// Typed, but its chat's page never showed it: it may not have gone.
TEST_F(ReplyIntakeTest, AReplyNeverSeenOnItsPageIsAnsweredAsMaybeLost) {
    // Clearing the input box on Enter makes the typed text vanish without ever reaching the chat
    // page.
    const winaccess::WindowHandle input = chat(2).inputBox;
    desktop.onEnter(input, [this, input] { desktop.setText(input, ""); });
    phone.replyByFetion("2#明天发货");
    // kReplyConfirmTicks + 1 ticks: one types the reply, and the rest pass without the page
    // showing it, after which the relay reports it as maybe lost.
    for (int tick = 0; tick <= kReplyConfirmTicks; ++tick) relayTick();
    EXPECT_EQ(counters.total.responseMsg, 1);  // typed
    EXPECT_THAT(
        takeStatus(),
        ::testing::Contains("回复可能未发出：与\"buyer2\"(2)的聊天窗口中未见到回复：明天发货"));
    EXPECT_THAT(answersBy(sim::Channel::Fetion),
                ElementsAre("Pelmo：回复可能未送出（2号会话中未见到回复）：明天发货"));
}

// An answer whose channel is down waits for it; the setting turns answers off.
TEST_F(ReplyIntakeTest, AnswersWaitForTheirChannelAndCanBeTurnedOff) {
    // Chat 8 does not exist, so this reply draws an answer. The Fetion chat is then closed, and
    // once a watch pass has seen that, no answer can be sent.
    phone.replyByFetion("8#稍等");
    tickAndCollect();
    fetion.closeChat();
    watchPass();
    EXPECT_THAT(answersBy(sim::Channel::Fetion), IsEmpty());
    // After reopening and another watch pass, one tick later the waiting answer arrives.
    fetion.openChat();
    watchPass();
    relayTick();
    EXPECT_THAT(answersBy(sim::Channel::Fetion),
                ElementsAre("Pelmo：回复未送出（8号会话不存在）：稍等"));

    // With replynotice set to 0 no new answer goes out on either channel; the one Fetion answer is
    // the earlier one, since answersBy is cumulative.
    settings.replynotice = 0;
    phone.replyBySms("8#again");
    phone.replyByFetion("8#again");
    tickAndCollect();
    EXPECT_THAT(answersBy(sim::Channel::Sms), IsEmpty());
    EXPECT_THAT(answersBy(sim::Channel::Fetion), ::testing::SizeIs(1));
    // Still said in the status box.
    EXPECT_THAT(takeStatus(), ::testing::Contains("回复的聊天窗口(8)不存在，回复未送出：again"));
}

TEST_F(ReplyIntakeTest, RepliesNameTheChatsNumberNotItsPosition) {
    // Closing buyer0 leaves buyer1 first in the list, yet "1#" must still reach buyer1 and "3#"
    // buyer3, because chats keep the numbers they were given.
    client.closeChat("buyer0");
    watchPass();
    takeStatus();
    phone.replyBySms("1#to one");
    phone.replyByFetion("3#to three");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer1:to one", "buyer3:to three"));
    takeStatus();
    // Number 0 now belongs to a closed chat, so nothing new is typed and the status reports it as
    // closed.
    phone.replyBySms("0#to zero");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer1:to one", "buyer3:to three"));
    // (the two delivered replies show on their pages as the owner's messages)
    EXPECT_THAT(takeStatus(), ::testing::Contains("回复的聊天窗口(0)已关闭，回复未送出：to zero"));
}

TEST_F(ReplyIntakeTest, SeveralSmsRepliesInOneTickAreEachDelivered) {
    // An unnumbered text is read in an earlier tick first. The three numbered replies that follow
    // in one tick are then typed in arrival order, including two to the same chat.
    phone.replyBySms("nothing yet");
    relayTick();
    phone.replyBySms("0#first");
    phone.replyBySms("2#second");
    phone.replyBySms("0#third");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer0:first", "buyer2:second", "buyer0:third"));
    // The text without a number is no reply typed.
    EXPECT_EQ(counters.total.responseMsg, 3);
}

TEST_F(ReplyIntakeTest, RepliesThatCameWhileNoSmsWindowWasOpenAreReadFromTheNextOne) {
    phone.replyBySms("2#before");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer2:before"));
    // While the SMS window is closed, nothing new is typed, but the replies are not lost: the
    // reopened window's history holds them, and they go out in order on the next tick.
    client.closeSmsWindow();
    watchPass();
    phone.replyBySms("0#while closed");
    phone.replyBySms("1#also closed");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer2:before"));

    client.openSmsWindow();
    watchPass();
    EXPECT_THAT(tickAndCollect(),
                ElementsAre("buyer2:before", "buyer0:while closed", "buyer1:also closed"));
    // Reopened once more with nothing new: nothing is taken up again.
    client.closeSmsWindow();
    watchPass();
    client.openSmsWindow();
    watchPass();
    takeStatus();
    EXPECT_THAT(tickAndCollect(), ::testing::SizeIs(3));
    EXPECT_EQ(counters.total.responseMsg, 3);
}

TEST_F(ReplyIntakeTest, AReplyToAWindowThatIsNoLongerTheCustomersIsDropped) {
    // The chat window is gone, but the model still lists chat 2 until the next watch pass, so the
    // reply is refused rather than typed into a stale handle.
    client.closeChat("buyer2");  // gone, but not yet swept from the model
    phone.replyByFetion("2#late");
    EXPECT_THAT(tickAndCollect(), IsEmpty());
    EXPECT_THAT(takeStatus(), ElementsAre("回复的聊天窗口(2)已关闭或已更换，回复未送出：late"));

    // Retitling chat 1 for another customer means the window no longer matches the buyer its
    // number was given for, so the reply is refused the same way.
    desktop.setTitle(chat(1).window, "somebody - shop1");
    phone.replyByFetion("1#wrong person");
    EXPECT_THAT(tickAndCollect(), IsEmpty());
    EXPECT_THAT(takeStatus(),
                ElementsAre("回复的聊天窗口(1)已关闭或已更换，回复未送出：wrong person"));
}

// The client shows a chat window before it has made all its controls; a watch pass in
// between finds the window and its page, but no input box or only the first edit box.
TEST_F(ReplyIntakeTest, AChatFoundBeforeItsControlsGetsItsRepliesInItsInputBox) {
    // Both rounds build a chat frame and its HTML pane; in the second round the first
    // RichEditComponent also exists before the watch pass. The pass registers the chat without its
    // real input, which sits in a later StandardWindow. The reply must be typed there and not into
    // the first edit box.
    const std::uint32_t pid = desktop.windowProcessId(client.mainWindow());
    for (const bool firstEditBoxShown : {false, true}) {
        const std::string customer = firstEditBoxShown ? "late2" : "late1";
        const winaccess::WindowHandle frame =
            desktop.createWindow(pid, "StandardFrame", customer + " - shop1");
        const winaccess::WindowHandle pane =
            desktop.createWindow(pid, "Internet Explorer_Server", "", frame);
        showPage(pane, "<div id=content></div>");
        if (firstEditBoxShown) desktop.createWindow(pid, "RichEditComponent", "", frame);
        watchPass();
        // The newly found chat is last in the model; its assigned number is what the phone's reply
        // must name.
        ASSERT_EQ(model.chatWindows.back().window, frame);
        const int number = model.chatWindows.back().number;
        if (!firstEditBoxShown) desktop.createWindow(pid, "RichEditComponent", "", frame);
        const winaccess::WindowHandle editor =
            desktop.createWindow(pid, "StandardWindow", "", frame);
        const winaccess::WindowHandle input =
            desktop.createWindow(pid, "RichEditComponent", "", editor);
        std::vector<std::string> typed;
        // Records what the nested input box holds at each Enter, which is the text actually typed
        // for the reply.
        desktop.onEnter(input, [&, input] { typed.push_back(desktop.text(input)); });
        takeStatus();

        phone.replyBySms(std::to_string(number) + "#hello " + customer);
        tickAndCollect();
        EXPECT_THAT(typed, ElementsAre("hello " + customer));
        EXPECT_THAT(takeStatus(),
                    ::testing::Not(::testing::Contains(::testing::HasSubstr("回复未送出"))));
    }
}

TEST_F(ReplyIntakeTest, SeveralFetionEntriesInOneTickAreEachDelivered) {
    // Several Fetion entries read in one tick are typed in order, including two to chat 0, and
    // each is counted.
    phone.replyByFetion("0#first");
    phone.replyByFetion("2#second");
    phone.replyByFetion("0#third");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer0:first", "buyer2:second", "buyer0:third"));
    EXPECT_EQ(counters.total.responseMsg, 3);
}

TEST_F(ReplyIntakeTest, OurOwnFetionEntriesAreNeitherCountedNorDelivered) {
    // With smsplatform set to 1, the forward of buyer1's message is sent through Fetion. Its
    // entry, written by the local account, must be neither typed nor counted; only the phone's
    // "1#answer" is.
    settings.smsplatform = 1;
    client.customerSays("buyer1", "a");
    relayTick();
    ForwardQueue(ctx);
    phone.replyByFetion("1#answer");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer1:answer"));
    EXPECT_EQ(counters.total.responseMsg, 1);
}

TEST_F(ReplyIntakeTest, WhatAFetionWindowShowsAsMonitoringStartsIsNotDelivered) {
    // A relay whose Fetion chat window was found before monitoring started (a scan
    // for the SMS window while it was off) but never read: a reply written meanwhile
    // is history when monitoring starts; one written afterwards goes out.
    RelayState later;
    // A second RelayState shares the fixture's watch, host, counters and startupPass but has none
    // of the Fetion history already read. The reply written before MonitoringStarted is therefore
    // history, and only the one written after it is typed.
    RelayContext laterCtx{watch, host, counters, startupPass, later};
    phone.replyByFetion("0#while off");
    desktop.advance(500ms);
    MonitoringStarted(laterCtx);
    RelayTick(laterCtx, true);
    desktop.advance(500ms);
    EXPECT_THAT(chatSent(), IsEmpty());
    phone.replyByFetion("1#after");
    desktop.advance(500ms);
    RelayTick(laterCtx, true);
    desktop.advance(500ms);
    EXPECT_THAT(chatSent(), ElementsAre("buyer1:after"));
}

TEST_F(ReplyIntakeTest, AFetionWindowFoundAnewTypesWhatCameSinceTheStartAndRefusesOlderOnce) {
    // Pelmo started half an hour ago (or was last known to run then); the owner's
    // chat is reopened showing entries from before and after.
    state.historiesSince = host.now() - 30min;
    // Builds "account HH:MM:SS\r\n" from the text after the last space of generalDateTime, that
    // is, its time part.
    const auto header = [this](const std::string& account, std::chrono::minutes ago) {
        const std::string at = host.generalDateTime(host.now() - ago);
        return account + " " + at.substr(at.rfind(' ') + 1) + "\r\n";
    };
    const std::string shown = header(test::kFetionPhone, 40min) + "1#too old\r\n" +
                              header(test::kFetionPhone, 40min) + "no number, old\r\n" +
                              header("pelmo-local", 40min) + "(回复1#内容)buyer1:x\r\n" +
                              header(test::kFetionPhone, 20min) + "2#meanwhile\r\n" +
                              header(test::kFetionPhone, 0min) + "3#now\r\n";
    const auto reopenShowing = [&] {
        fetion.closeChat();
        fetion.openChat();
        desktop.setText(fetion.historyBox(), shown);
        watchPass();
    };
    // The 40-minute "1#too old" is refused with a too-early status and answer, and the old
    // unnumbered entry still gets the format hint. The local forward is ignored, while the
    // 20-minute and current replies are typed.
    reopenShowing();
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer2:meanwhile", "buyer3:now"));
    const auto lines = takeStatus();
    // header("", ...) starts with a space, so substr(1, 8) takes the eight characters HH:MM:SS;
    // for " 13:20:05\r\n" that is "13:20:05".
    const std::string old = header("", 40min).substr(1, 8);
    EXPECT_THAT(lines, ::testing::Contains(
                           "手机回复(" + old +
                           ")来得太早，无法确认(1)号会话仍是当时的客户，回复未送出：too old"));
    const auto answers = answersBy(sim::Channel::Fetion);
    EXPECT_THAT(
        answers,
        ElementsAre("Pelmo：回复未送出（回复时间太早，无法确认1号会话）：too old",
                    "Pelmo：回复未送出（没有会话编号，请按\"编号#内容\"回复）：no number, old"));
    // Shown once more by another window: nothing is typed or answered again.
    reopenShowing();
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer2:meanwhile", "buyer3:now"));
    EXPECT_EQ(answersBy(sim::Channel::Fetion), answers);
}

TEST_F(ReplyIntakeTest, AClearedFetionHistoryIsReadAgainOnlyPastTheRememberedLength) {
    // After the history box is emptied, no reply is typed again, and the remembered text does not
    // shrink to match the shorter box.
    phone.replyByFetion("0#one");
    tickAndCollect();
    const std::string remembered = state.fetionHistoryText;
    desktop.setText(fetion.historyBox(), "");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer0:one"));
    EXPECT_EQ(state.fetionHistoryText, remembered);
}

TEST_F(ReplyIntakeTest, FetionHeaderAcceptsTheAccountInAnyLetterCase) {
    // The configured account differs from the header only in letter case, and the entry is still
    // the phone's.
    settings.fetionremote = "Phone-Acct";
    desktop.setText(fetion.historyBox(),
                    state.fetionHistoryText + "phone-acct 14:03:22\r\n1#case\r\n");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer1:case"));
}

TEST_F(ReplyIntakeTest, OurForwardIsNoReplyWhenOurAccountStartsWithThePhones) {
    // The local account "Shop PC" begins with the remote "Shop". Its forward must not pass as the
    // phone's entry: only "2#yes" is typed, and no status line appears.
    settings.fetionremote = "Shop";
    settings.fetionlocal = "Shop PC";
    desktop.setText(fetion.historyBox(), state.fetionHistoryText +
                                             "Shop PC 14:03:21\r\n(回复1#内容)buyer1:a\r\n"
                                             "Shop 14:03:22\r\n2#yes\r\n");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer2:yes"));
    EXPECT_EQ(counters.total.responseMsg, 1);
    EXPECT_THAT(takeStatus(), IsEmpty());
}

TEST_F(ReplyIntakeTest, OurForwardAndTheReplyInOneTickAreSplitAtABracketedTime) {
    // Both entries arrive in one tick; headers with bracketed times still cut them apart, so only
    // the phone's "1#yes" is typed.
    settings.fetionremote = "Phone-Acct";
    desktop.setText(fetion.historyBox(), state.fetionHistoryText +
                                             "pelmo-local (14:03:21)\r\n(回复1#内容)buyer1:a\r\n"
                                             "phone-acct (14:03:22)\r\n1#yes\r\n");
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer1:yes"));
    EXPECT_EQ(counters.total.responseMsg, 1);
}

std::string fixture(const std::string& name) {
    // Reads a recorded page from the pages folder in binary mode. If the file cannot be opened,
    // the stream yields nothing and the page is empty.
    std::ifstream in(std::string(PELMO_FIXTURES_DIR) + "/pages/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The SMS window's page: a "content" container without messages and the history
// table under "History".
std::string smsHistoryPage(const std::string& rows) {
    // The tip div holds no message, so any reply can only come from the rows placed in the History
    // table.
    return "<html><body><div id=\"content\"><div id=\"tip\">no new message</div></div>"
           "<div id=\"History\"><table><tbody>" +
           rows + "</tbody></table></div></body></html>";
}

std::string historyRow(const std::string& sender, const std::string& text, const std::string& id) {
    // Every row carries the same time, 09:13:47, with no date, which is the time the status echo
    // for history rows is expected to show.
    return "<tr id=\"msgelement\"><td><span id=\"sendername\">" + sender +
           "</span><span id=\"msgtime\">(09:13:47)</span></td><td><div id=\"msgcontent\"><div "
           "msgid=\"" +
           id + "\">" + text + "</div></div></td></tr>";
}

TEST_F(ReplyIntakeTest, RepliesAreReadFromTheHistoryTableWhenTheContainerHasNone) {
    // The recorded page has no new message in its container; the reply comes from its history
    // table, and the echo shows only the row's time.
    showPage(model.smsWindows[0].historyPane, fixture("sms-window-page.html"));
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer1:有货，今天下午发"));
    // The history's time carries no date.
    EXPECT_THAT(takeStatus(),
                ElementsAre(std::string(test::kPhone) + "(09:13:47)说:1#有货，今天下午发"));
}

TEST_F(ReplyIntakeTest, TheRecordedHistoryPageWithoutContainerIsReadFromItsHistoryTable) {
    // The page's newest row is the phone's reply naming chat 0.
    showPage(model.smsWindows[0].historyPane, fixture("sms-history-page.html"));
    EXPECT_THAT(tickAndCollect(), ElementsAre("buyer0:有货，今天下午发"));
    EXPECT_EQ(counters.total.responseMsg, 1);
}

TEST_F(ReplyIntakeTest, SmsPagesThatCannotBeReadChangeNothing) {
    // None of these pages yields a reply: an empty table, a History with no table, stray text in
    // the container, and a valid phone row nested in divs and followed by a text node.
    const std::string cases[] = {
        smsHistoryPage(""),  // an empty table
        "<html><body><div id=\"content\"><div id=\"tip\"></div></div><div id=\"History\">"
        "</div></body></html>",
        "<html><body><div id=\"content\"><div id=\"tip\"></div>text</div></body></html>",
        // A text node where the walk starts.
        "<html><body><div id=\"content\"><div id=\"tip\"></div></div><div id=\"History\">"
        "<div><div>" +
            historyRow(test::kPhone, "1#x", "a1") + "trailing text</div></div></div></body></html>",
    };
    for (const std::string& html : cases) {
        showPage(model.smsWindows[0].historyPane, html);
        EXPECT_THAT(tickAndCollect(), IsEmpty()) << html;
        EXPECT_THAT(takeStatus(), IsEmpty()) << html;
    }
    EXPECT_EQ(counters.total.responseMsg, 0);
}

TEST_F(ReplyIntakeTest, MalformedRepliesNeverCrashOrMisdeliver) {
    // Embedded NUL bytes need explicit lengths: nul is five bytes long. huge carries a 1 MiB body,
    // "\r\n#\r\n" has no number, and "\0#\0" has a NUL where the number should be.
    std::string nul("0#a\0b", 5);
    std::string huge = "1#" + std::string(1 << 20, 'z');
    for (const std::string& text : {nul, huge, std::string("\r\n#\r\n"), std::string("\0#\0", 3)}) {
        phone.replyByFetion(text);
        relayTick();
        phone.replyBySms(text);
        relayTick();
    }
    desktop.advance(1s);
    // Only "0#" and "1#" name chats, so anything typed must start with buyer0: or buyer1:.
    // rfind(prefix, 0) == 0 is a starts-with test, and the substr keeps failure output short.
    for (const std::string& sent : chatSent()) {
        EXPECT_TRUE(sent.rfind("buyer0:", 0) == 0 || sent.rfind("buyer1:", 0) == 0)
            << sent.substr(0, 40);
    }
}

}  // namespace
}  // namespace pelmo::relay
