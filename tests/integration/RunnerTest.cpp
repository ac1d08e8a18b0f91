/*
 * Integration tests that play JSON-lines scenarios through RunnerFixture and check the runner's
 * printed status, phone and chat.sent lines, its closing counters and its notices. Most scenarios
 * begin with kSetup, which stores the shop settings and starts the program at time 0. The two
 * ScenarioTest cases call parseScenario directly, to check its error reports and the order it
 * gives events.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RunnerFixture.h"

namespace pelmo::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class RunnerTest : public test::RunnerFixture {};

// With enabledogonstart set to 1, monitoring is on at start, so the first status line is the
// monitoring notice at time 0.
constexpr const char* kSetup =
    R"({"at":0,"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000","enabledogonstart":1,"fetionRemote":"13800138000"}})"
    "\n"
    R"({"at":0,"do":"start"})"
    "\n";

TEST_F(RunnerTest, WindowsOpeningAndClosingAreAnnouncedInOrder) {
    // An event without "at" takes the time of the event before it, so sms.open happens at 7000 and
    // fetion.chat.open at 12000.
    play(std::string(kSetup) + R"(
{"at":1000,"do":"client.login","phoneBound":false}
{"at":2000,"do":"chat.open","customer":"buyer1"}
{"at":2000,"do":"chat.open","customer":"buyer2"}
{"at":6000,"do":"chat.open","customer":"tb-buyer3"}
{"at":7000,"do":"chat.close","customer":"buyer1"}
{"do":"sms.open"}
{"at":12000,"do":"fetion.login"}
{"do":"fetion.chat.open"}
{"at":16000,"do":"fetion.chat.close"}
{"at":21000,"do":"client.logout"}
{"at":26000,"do":"fetion.logout"}
{"at":31000,"do":"end"}
)");
    std::vector<std::string> status;
    std::vector<long> at;
    for (const auto& l : lines) {
        if (l["event"] != "status") continue;
        status.push_back(l["text"]);
        at.push_back(l["at"]);
    }
    // New windows are taken up at the next tick; closed ones go at the next watch pass.
    // The SMS window is kept open: asked for by the pass at 5000, found by a tick.
    EXPECT_THAT(status,
                ElementsAre("Pelmo已启动监视...",
                            "未检测到以\"shop1\"登录的阿里旺旺2009，请启动阿里旺旺并登录。",
                            "检测到以\"shop1\"登录的阿里旺旺2009.", "检测到与\"buyer1\"聊天窗口.",
                            "检测到与\"buyer2\"聊天窗口.", "未绑定手机，发送短信功能不可用。",
                            "检测到与\"tb-buyer3\"聊天窗口.", "与\"buyer1\"聊天窗口已关闭。",
                            "无法转发客户消息：您的账号未绑定手机。", "检测到飞信主窗口....",
                            "检测到飞信聊天窗口.....", "飞信聊天窗口已关闭......",
                            "与\"buyer2\"聊天窗口已关闭。", "与\"tb-buyer3\"聊天窗口已关闭。",
                            "阿里旺旺已退出登录。", "无法转发客户消息：阿里旺旺未登录。",
                            "飞信主窗口已关闭....."));
    // Opens are reported at their own time, while closes wait for the next multiple of 5000:
    // buyer1 closed at 7000 is reported at 10000, the Fetion chat closed at 16000 at 20000, the
    // logout at 21000 at 25000 and the Fetion logout at 26000 at 30000.
    EXPECT_THAT(at, ElementsAre(0, 0, 1000, 2000, 2000, 6000, 6000, 10000, 10000, 12000, 12000,
                                20000, 25000, 25000, 25000, 25000, 30000));
    // The run finishes with the counters line, stamped with the end event's time.
    EXPECT_EQ(lines.back()["event"], "counters");
    EXPECT_EQ(lines.back()["at"], 31000);
}

TEST_F(RunnerTest, TheDemoRunsEndToEnd) {
    // The demo scenario is read from a path relative to the fixtures directory; the ASSERT stops
    // the test if the file cannot be opened.
    std::ifstream in(std::string(PELMO_FIXTURES_DIR) + "/../../scenarios/demo.jsonl");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    play(text.str());

    const auto phone = texts("phone");
    ASSERT_FALSE(phone.empty());
    // The demo's first forward gets chat number 0, and each forward after it must also begin with
    // the reply prefix.
    EXPECT_EQ(phone.front(), "(回复0#内容)tb-buyer1:在吗？这件有货吗");
    for (const auto& t : phone) EXPECT_THAT(t, testing::StartsWith("(回复"));
    std::vector<std::string> sent;
    for (const auto& l : lines)
        if (l["event"] == "chat.sent")
            sent.push_back(l["customer"].get<std::string>() + ":" + l["text"].get<std::string>());
    EXPECT_THAT(sent, ElementsAre("tb-buyer1:有货，今天下午发", "lily2010:满100包邮",
                                  "lily2010:亲，已经帮您改好价格了", "tb-buyer1:不客气，欢迎再来"));
    EXPECT_EQ(counters()["totalFilteredAd"], 2);
    EXPECT_GT(counters()["totalCustomerMsg"], 0);
    EXPECT_THAT(notices, IsEmpty());
}

TEST_F(RunnerTest, HoursOfVirtualTimeRunTheTimersAtTheirIntervals) {
    play(std::string(kSetup) + R"(
{"at":1000,"do":"client.login"}
{"at":3600000,"do":"chat.say","customer":"buyer1","text":"an hour later"}
{"at":14400500,"do":"end"}
)");
    // totaltime counts whole seconds: the end at 14400500 ms gives 14400 s, and the last 500 ms
    // does not count.
    EXPECT_EQ(counters()["totaltime"], 4 * 3600);
    EXPECT_EQ(counters()["totalCustomerMsg"], 1);
    // The message sent an hour in is forwarded once, as chat number 0.
    EXPECT_EQ(texts("phone"), std::vector<std::string>{"(回复0#内容)buyer1:an hour later"});
}

TEST_F(RunnerTest, UserActionsWaitForTheHandlerThatBlocks) {
    // The click at 10500 falls inside the forwarding step's wait for the SMS
    // window (opened 12 s after the watch pass's toolbar click at 5000); the
    // customer's second message at 11000 is typed during that wait all the same.
    play(std::string(kSetup) + R"(
{"at":1000,"do":"client.login","smsWindowDelay":12000}
{"at":2000,"do":"chat.say","customer":"buyer1","text":"a"}
{"at":10500,"do":"answer","yes":false}
{"at":10500,"do":"click","button":"Command4"}
{"at":11000,"do":"chat.say","customer":"buyer1","text":"b"}
{"at":20000,"do":"end"}
)");
    // Only "a" is forwarded, at 17000: the toolbar click at 5000 plus the 12000 ms window delay.
    // "b" arrives during that wait, so it shows up as a status line but is not forwarded before
    // the end at 20000.
    ASSERT_EQ(texts("phone"), std::vector<std::string>{"(回复0#内容)buyer1:a"});
    for (const auto& l : lines) {
        if (l["event"] == "phone") {
            EXPECT_EQ(l["at"], 17000);
        }
    }
    const auto status = texts("status");
    EXPECT_NE(std::find(status.begin(), status.end(), "buyer1(2010-5-6 14:03:33)说:b"),
              status.end());
}

// A settings event while the program runs goes through the same door as the
// settings dialog: checked, stored, loaded again, and the start-up switch applied.
TEST_F(RunnerTest, SettingsWhileRunningAreCheckedStoredAndApplied) {
    // The values at 1000 arrive after start, and monitoring() reading 1 shows the start-up switch
    // is applied to the running program. The event at 2000 carries an invalid smsplatform, so none
    // of its values is stored, writelog included.
    play(R"({"at":0,"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000"}}
{"at":0,"do":"start"}
{"at":1000,"do":"settings","values":{"enabledogonstart":1,"longadlength":30}}
{"at":2000,"do":"settings","values":{"smsplatform":3,"writelog":1}}
{"at":3000,"do":"end"}
)");
    ASSERT_NE(runner->application(), nullptr);
    EXPECT_EQ(runner->application()->monitoring(), 1);
    EXPECT_EQ(runner->application()->settings().longadlength, 30);
    EXPECT_EQ(runner->application()->settings().smsplatform, 0) << "refused whole";
    EXPECT_EQ(runner->application()->settings().writelog, 0);
    EXPECT_THAT(texts("status"), testing::Contains("Pelmo已启动监视..."));
    EXPECT_THAT(notices, ElementsAre("settings: 设置\"信息转发方式\"的值\"3\"无效！"));
}

TEST_F(RunnerTest, EventsBeforeStartAreReportedAndSkipped) {
    // There is no end event. Toggling before start and a customer message before login each
    // produce a notice and are skipped, so the only printed line is the closing counters line that
    // counters() reads.
    play(R"(
{"at":0,"do":"monitoring.toggle"}
{"at":10,"do":"chat.say","customer":"buyer1","text":"nobody logged in"}
)");
    EXPECT_THAT(notices, ElementsAre(HasSubstr("not started"), HasSubstr("not logged in")));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(counters()["totalCustomerMsg"], 0);
}

TEST(ScenarioTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"{\"do\":\"start\"}\n{not json", 2, "not valid JSON"},
        {"[1,2]", 1, "an event is a JSON object"},
        {"{\"do\":\"fly\"}", 1, "unknown event \"fly\""},
        {"# comment\n\n{\"at\":-5,\"do\":\"start\"}", 3,
         "\"at\" must be a whole number of milliseconds, not negative"},
        {"{\"do\":\"chat.say\",\"customer\":\"b\"}", 1, "chat.say needs \"text\""},
        {"{\"do\":\"chat.say\",\"customer\":\"b\",\"text\":1}", 1, "\"text\" must be a string"},
        {"{\"do\":\"click\",\"button\":\"Command9\"}", 1, "unknown button \"Command9\""},
        {"{\"do\":\"settings\",\"values\":{\"nosuchkey\":1}}", 1, "unknown setting \"nosuchkey\""},
        {"{\"do\":\"settings\",\"values\":{\"taobaoid\":[1]}}", 1,
         "setting \"taobaoid\" must be a string, number or true/false"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        sim::Scenario s = sim::parseScenario(in);
        ASSERT_TRUE(s.error) << c.text;
        EXPECT_EQ(s.error->line, c.line) << c.text;
        EXPECT_EQ(s.error->message, c.message) << c.text;
        EXPECT_TRUE(s.events.empty());
    }
}

// An event with no "at" inherits the time of the line before it, and the stable sort keeps file
// order among equal times: client.login inherits 100 from end and stays after it, and
// monitoring.toggle inherits 500 and stays after start.
TEST(ScenarioTest, EventsWithoutATimeFollowTheOneBeforeAndAllAreSortedStably) {
    std::istringstream in(
        "{\"at\":500,\"do\":\"start\"}\n{\"do\":\"monitoring.toggle\"}\n{\"at\":100,\"do\":\"end\"}"
        "\n"
        "{\"do\":\"client.login\"}\n");
    sim::Scenario s = sim::parseScenario(in);
    ASSERT_FALSE(s.error);
    std::vector<std::string> order;
    for (const auto& e : s.events) order.push_back(std::to_string(e.at.count()) + " " + e.op);
    EXPECT_THAT(order,
                ElementsAre("100 end", "100 client.login", "500 start", "500 monitoring.toggle"));
}

}  // namespace
}  // namespace pelmo::sim
