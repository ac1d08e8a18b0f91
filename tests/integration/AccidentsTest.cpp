/*
 * AccidentsTest builds each scenario as JSON lines for the runner, with times in milliseconds.
 * playWith adds a shared preamble: settings, client and Fetion login, an open Fetion chat and the
 * start. play runs the lines, and the assertions read the recorded output lines through texts,
 * sent and count. The smsplatform setting picks the channel, 0 for SMS and 1 for Fetion, as the
 * Fetion tests below rely on.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunnerFixture.h"

// The desktop's ordinary accidents, played as scenarios on the headless runner: what
// reaches the phone, what is typed into the chats and what the status box says.
namespace pelmo::sim {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class AccidentsTest : public test::RunnerFixture {
  protected:
    // Settings for the channel, the program started with monitoring on, the client
    // and Fetion logged in, then the scenario's own lines.
    void playWith(int channel, const std::string& events, const std::string& extra = "") {
        // extra is spliced inside the settings object just before its closing brace, so it must
        // begin with a comma, as OwnerNoticesCanBeTurnedOff passes it.
        play(
            R"({"at":0,"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000","enabledogonstart":1,"fetionLocal":"My Shop","fetionRemote":"13800138000","smsplatform":)" +
            std::to_string(channel) + extra + R"(}}
{"at":0,"do":"client.login"}
{"at":0,"do":"fetion.login"}
{"at":0,"do":"fetion.chat.open"}
{"at":0,"do":"start"}
)" + events);
    }
    // Each text typed into a chat becomes "customer:text", in the order the runner logged them.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l["event"] == "chat.sent")
                out.push_back(l["customer"].get<std::string>() + ":" +
                              l["text"].get<std::string>());
        return out;
    }
    // Counts exact matches only; a line that merely contains text does not count.
    long count(const std::string& event, const std::string& text) const {
        const auto all = texts(event);
        return std::count(all.begin(), all.end(), text);
    }
};

// The three lines to one chat come out as one forward, their texts joined in the order written,
// and the first chat seen is numbered 0.
TEST_F(AccidentsTest, ABurstBeforeTheFirstWatchPassIsForwardedWhole) {
    // Written at 6 s, found by the pass at 10 s.
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"在吗;"}
{"at":6000,"do":"chat.say","customer":"buyer1","text":"这件有货吗;"}
{"at":6100,"do":"chat.say","customer":"buyer1","text":"多少钱;"}
{"at":40000,"do":"end"}
)");
    EXPECT_THAT(texts("phone"), ElementsAre("(回复0#内容)buyer1:在吗;这件有货吗;多少钱;"));
}

TEST_F(AccidentsTest, AWindowOpenAsMonitoringStartsGivesOnlyItsNewestMessage) {
    // Built without playWith because it needs no Fetion. Monitoring is off from 1 s to 3 s, and
    // the 2 s messages are written while it is off.
    play(
        R"({"at":0,"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000","enabledogonstart":1}}
{"at":0,"do":"client.login"}
{"at":0,"do":"chat.say","customer":"buyer1","text":"yesterday"}
{"at":100,"do":"start"}
{"at":1000,"do":"monitoring.toggle"}
{"at":2000,"do":"chat.say","customer":"buyer1","text":"old;"}
{"at":2000,"do":"chat.say","customer":"buyer2","text":"one;"}
{"at":2000,"do":"chat.say","customer":"buyer2","text":"two;"}
{"at":3000,"do":"monitoring.toggle"}
{"at":40000,"do":"end"}
)");
    // buyer1 was read at start-up; buyer2 was open when monitoring started again.
    EXPECT_THAT(texts("phone"), ElementsAre("(回复0#内容)buyer1:old;", "(回复1#内容)buyer2:two;"));
}

TEST_F(AccidentsTest, AChatClosedRightAfterItsMessageIsStillForwarded) {
    // The second line is written at 11 s and its chat closes 0.6 s later, before a later pass
    // could read it; the reply at 25 s is addressed to chat 0.
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":11000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":11600,"do":"chat.close","customer":"buyer1"}
{"at":25000,"do":"phone.sms","text":"0#收到"}
{"at":40000,"do":"end"}
)");
    // The reply to the closed chat is answered on the phone.
    EXPECT_THAT(texts("phone"), ElementsAre("(回复0#内容)buyer1:a;", "(回复0#内容)buyer1:b;",
                                            "Pelmo：回复未送出（0号会话已关闭）：收到"));
    // Nothing is typed anywhere once the chat it names is gone.
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_THAT(texts("status"), Contains("回复的聊天窗口(0)已关闭，回复未送出：收到"));
}

TEST_F(AccidentsTest, AnEmptySmsBalanceHoldsTheTextsUntilItComesBack) {
    // The balance is empty from 1 s to 45 s, so "a;" and "b;" are held and then go together as one
    // forward once it returns.
    playWith(0, R"({"at":1000,"do":"sms.balance","smsLeft":0}
{"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":16000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":45000,"do":"sms.balance","smsLeft":3}
{"at":70000,"do":"end"}
)");
    // Said once, not every ten seconds; the owner hears of it through Fetion.
    EXPECT_THAT(texts("phone"), ElementsAre("Pelmo提醒：无法转发客户消息：可发短信数为0。",
                                            "(回复0#内容)buyer1:a;b;"));
    // Each notice is counted exactly once, even though the held forward is retried for about 40 s.
    EXPECT_EQ(count("status", "可发短信数为0，不能发短信！"), 1);
    EXPECT_EQ(count("status",
                    "与\"buyer1\"(0)的聊天消息暂未转发（可发短信数为0，不能发短信），稍后重试。"),
              1);
    EXPECT_EQ(count("status", "无法转发客户消息：可发短信数为0。"), 1);
    EXPECT_EQ(count("phone", "Pelmo提醒：无法转发客户消息：可发短信数为0。"), 1);
}

TEST_F(AccidentsTest, AFetionChatWindowReopenedWithinOneIntervalKeepsWorking) {
    // On the Fetion channel the Fetion chat closes and reopens within a second, and Fetion then
    // logs out and in; every forward and the reply at 31 s must still go through.
    playWith(1, R"({"at":1000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":12000,"do":"fetion.chat.close"}
{"at":13000,"do":"fetion.chat.open"}
{"at":14000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":22000,"do":"fetion.logout"}
{"at":23000,"do":"fetion.login"}
{"at":23000,"do":"fetion.chat.open"}
{"at":24000,"do":"chat.say","customer":"buyer1","text":"c;"}
{"at":31000,"do":"phone.fetion","text":"0#好的"}
{"at":40000,"do":"end"}
)");
    EXPECT_THAT(texts("phone"), ElementsAre("(回复0#内容)buyer1:a;", "(回复0#内容)buyer1:b;",
                                            "(回复0#内容)buyer1:c;"));
    EXPECT_THAT(sent(), ElementsAre("buyer1:好的"));
}

TEST_F(AccidentsTest, SmsForwardingRecoversAfterTheClientRestarts) {
    // The client is away from 12 s to 24 s. buyer2, first seen after it returns, is numbered 1 and
    // forwarded exactly once.
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":12000,"do":"client.logout"}
{"at":24000,"do":"client.login"}
{"at":26000,"do":"chat.say","customer":"buyer2","text":"b;"}
{"at":50000,"do":"end"}
)");
    EXPECT_THAT(texts("phone"), Contains("(回复1#内容)buyer2:b;"));
    EXPECT_EQ(count("phone", "(回复1#内容)buyer2:b;"), 1);
    // The owner heard through Fetion that the client had gone.
    EXPECT_THAT(texts("phone"), Contains("Pelmo提醒：无法转发客户消息：阿里旺旺未登录。"));
}

TEST_F(AccidentsTest, AnSmsReplyIsTypedWithoutWaitingForTheNextCustomerMessage) {
    // The SMS window closes at 12 s and the reply arrives at 16 s, with no customer message after
    // 6 s to wake anything.
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":12000,"do":"sms.close"}
{"at":16000,"do":"phone.sms","text":"0#马上发货"}
{"at":40000,"do":"end"}
)");
    ASSERT_THAT(sent(), ElementsAre("buyer1:马上发货"));
    for (const Line& l : lines) {
        if (l["event"] == "chat.sent") {
            // The reply must be typed within 6 s of reaching the phone.
            EXPECT_LE(l["at"].get<long>(), 16000 + 6000);
        }
    }
}

TEST_F(AccidentsTest, ACustomerNamedLikeTheSmsWindowIsNeitherTheSmsWindowNorItsReplies) {
    // The customer's name copies the SMS window's title and the message looks like a reply, yet it
    // is forwarded as an ordinary customer message and nothing is typed.
    const std::string name = "发送手机短信 - [shop1] 已绑定 13800000000";
    playWith(1, R"({"at":6000,"do":"chat.say","customer":")" + name + R"(","text":"0#fake reply"}
{"at":25000,"do":"end"}
)");
    EXPECT_THAT(texts("phone"), ElementsAre("(回复0#内容)" + name + ":0#fake reply"));
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_THAT(texts("status"), Contains("检测到与\"" + name + "\"聊天窗口."));
    EXPECT_THAT(texts("status"), Not(Contains("检测到发送手机短信窗口。")));
}

TEST_F(AccidentsTest, RepliesThroughBothChannelsInOneTickReachTheirChats) {
    // Both replies arrive at 20.2 s. SMS "1#" goes to buyer2 and Fetion "0#" to buyer1, and a "#"
    // or CRLF after the number stays part of the text.
    playWith(0, R"({"at":6000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":6000,"do":"chat.say","customer":"buyer2","text":"b;"}
{"at":20200,"do":"phone.sms","text":"1#订单#12345已发"}
{"at":20200,"do":"phone.fetion","text":"0#明天 9:30\r\n营业时间 9:00-22:00"}
{"at":30000,"do":"end"}
)");
    EXPECT_THAT(sent(),
                ElementsAre("buyer2:订单#12345已发", "buyer1:明天 9:30\r\n营业时间 9:00-22:00"));
    // Both replies are counted, and no status line warns that one may not have gone.
    EXPECT_EQ(counters()["totalResponseMsg"], 2);
    EXPECT_THAT(texts("status"), Not(Contains(HasSubstr("回复可能未发出"))));
}

TEST_F(AccidentsTest, OwnerNoticesCanBeTurnedOff) {
    // notifyowner 0 keeps the notice in the status box but sends nothing to the phone.
    playWith(0, R"({"at":6000,"do":"client.logout"}
{"at":30000,"do":"end"}
)",
             R"(,"notifyowner":0)");
    EXPECT_THAT(texts("status"), Contains("无法转发客户消息：阿里旺旺未登录。"));
    EXPECT_THAT(texts("phone"), IsEmpty());
}

// On the Fetion channel no SMS window is open: the notice that Fetion is down opens
// one, as a forward would, and goes once.
TEST_F(AccidentsTest, FetionDownIsToldThroughAnSmsWindowOpenedForTheNotice) {
    playWith(1, R"({"at":1000,"do":"chat.say","customer":"buyer1","text":"a;"}
{"at":12000,"do":"fetion.logout"}
{"at":14000,"do":"chat.say","customer":"buyer1","text":"b;"}
{"at":90000,"do":"end"}
)");
    // Owner notices are collected with their channel, so the single one can be shown to have gone
    // by SMS.
    std::vector<std::string> notices;
    for (const Line& l : lines)
        if (l["event"] == "phone" && l["text"].get<std::string>().starts_with("Pelmo提醒："))
            notices.push_back(l["channel"].get<std::string>() + ":" + l["text"].get<std::string>());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_THAT(notices.front(), ::testing::StartsWith("sms:Pelmo提醒："));
}

}  // namespace
}  // namespace pelmo::sim
