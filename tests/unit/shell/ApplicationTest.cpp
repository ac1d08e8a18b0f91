/*
 * Drives Application through its public entry points (startUp, loadSettings, toggleMonitoring,
 * applyStartSwitch and the watch, relay, forward and minute timers) against a FakeHost, a
 * RecordingView and a ListDesktop, then checks what the view recorded, what the shared config
 * store holds and which status lines were shown. Settings are written through the seed store
 * before startUp, because startUp reads them from there. Table-driven tests build a fresh Rig for
 * each row, so stored values and messages never leak between rows. Counters reach the store only
 * on a minute tick while monitoring, or on a confirmed exit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AppRig.h"

namespace pelmo::shell {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using store::CounterGroup;

// The fixture is itself a Rig, so tests reach host, view, desktop, app and the helpers directly;
// per-row Rigs declared inside tests are separate from it.
class ApplicationTest : public ::testing::Test, protected Rig {};

// The callback given to startUp runs after the version is shown but before settings are loaded,
// which is why the account is still empty inside it.
TEST_F(ApplicationTest, StartUpRunsItsStepsInOrder) {
    putAccount();
    bool styleApplied = false;
    // The flag proves the callback actually ran; the checks inside would pass unseen if it never
    // did.
    app.startUp([&] {
        styleApplied = true;
        EXPECT_EQ(view.version, "1.0.5");
        EXPECT_EQ(view.monitoringState, "");
        EXPECT_EQ(view.shopAccount, "") << "settings are loaded after the style";
    });
    EXPECT_TRUE(styleApplied);
    EXPECT_EQ(view.shopAccount, "shop1");
    EXPECT_EQ(view.smsLeft, "");
    EXPECT_EQ(app.monitoring(), 0);
    // startupPass stays raised after startUp until the first relay tick.
    EXPECT_TRUE(app.startupPass());
    EXPECT_TRUE(messages().empty());

    app.onRelayTimer();  // lowers the flag while monitoring is off too
    EXPECT_FALSE(app.startupPass());
}

// With an empty store every setting takes its default, and both missing-setting messages come out,
// the account first and then the phone.
TEST_F(ApplicationTest, EmptyStoreGivesDefaultsAndAsksForTheAccountAndPhone) {
    // The frame and the write-log check are preset to other values first, so the checks prove that
    // startUp set them and not the view's initial state.
    view.channelFrame.reset();
    view.writeLogChecked = true;
    app.startUp();
    EXPECT_EQ(app.settings().SMSPosx, 125);
    EXPECT_EQ(app.settings().longadlength, 100);
    EXPECT_EQ(app.settings().smsplatform, 0);
    EXPECT_EQ(view.channelFrame, store::Channel::Sms);
    EXPECT_FALSE(view.writeLogChecked);
    EXPECT_EQ(messages(), (std::vector<std::string>{"请设置淘宝账号！", "请设置绑定手机号码！"}));
    EXPECT_EQ(view.monitoringState, "");
    EXPECT_EQ(view.caption(Button::Monitoring), "启动Pelmo监视");
}

// The start asks only for what the chosen channel needs.
TEST_F(ApplicationTest, TheStartAsksOnlyForWhatTheChosenChannelNeeds) {
    // Channel 0 (also the default) needs the phone, channel 1 needs both Fetion accounts, and a
    // complete set asks for nothing; the account is asked for on its own.
    const struct {
        std::vector<std::pair<const char*, const char*>> stored;
        std::vector<std::string> asked;
    } cases[] = {
        {.stored = {{"taobaoid", "shop1"}, {"smsplatform", "0"}},
         .asked = {"请设置绑定手机号码！"}},
        {.stored = {{"taobaoid", "shop1"}, {"smsplatform", "1"}, {"fetionlocal", "111"}},
         .asked = {"请设置飞信本地账号和飞信移动账号！"}},
        {.stored = {{"taobaoid", "shop1"},
                    {"smsplatform", "1"},
                    {"fetionlocal", "111"},
                    {"fetionremote", "222"}},
         .asked = {}},
        {.stored = {{"smsplatform", "1"}, {"fetionlocal", "111"}, {"fetionremote", "222"}},
         .asked = {"请设置淘宝账号！"}},
    };
    for (const auto& c : cases) {
        // A fresh Rig per row starts from an empty store and an empty message list.
        Rig rig;
        for (const auto& [key, value] : c.stored) rig.put(key, value);
        rig.app.startUp();
        // The count of stored pairs is streamed to tell the failing row apart.
        EXPECT_EQ(rig.messages(), c.asked) << c.stored.size();
    }
}

// Without an account neither the button nor the stored switch starts watching;
// the owner is told what is missing.
TEST_F(ApplicationTest, WatchingDoesNotStartWithoutAnAccount) {
    // A stored start switch of 1 is refused just like the button, so startUp gives two lines: the
    // missing-account line and the refusal.
    put("phonenumber", "13800000000");
    put("enabledogonstart", "1");
    app.startUp();
    const std::string refused = "未设置淘宝账号，Pelmo监视未启动：请在参数设置中填写淘宝账号。";
    EXPECT_EQ(messages(), (std::vector<std::string>{"请设置淘宝账号！", refused}));
    EXPECT_EQ(app.monitoring(), 0);
    clearMessages();
    app.toggleMonitoring();
    EXPECT_EQ(app.monitoring(), 0);
    // A refused toggle runs no scan pass at all.
    EXPECT_EQ(app.model().scanPass, 0);
    EXPECT_EQ(view.caption(Button::Monitoring), "启动Pelmo监视");
    EXPECT_EQ(messages(), std::vector<std::string>{refused});

    put("taobaoid", "shop1");
    // The app works from its in-memory settings, so the account written to the store counts only
    // after loadSettings.
    app.loadSettings();
    app.toggleMonitoring();
    EXPECT_EQ(app.monitoring(), 1);
}

// Keys written with mixed letter case, such as fetionLocal or FilterLongAd, are still found when
// the app loads them.
TEST_F(ApplicationTest, LoadsEverySettingWrittenInTheWritersLetterCase) {
    put("taobaoid", "shop1");
    put("smsplatform", "1");
    put("smsposx", "55");
    put("phonenumber", "13800000000");
    put("fetionLocal", "111");
    put("fetionRemote", "222");
    put("qqLocal", "333");
    put("qqRemote", "444");
    put("FilterLongAd", "1");
    put("longadlength", "20");
    put("filterofflinemsg", "1");
    put("writelog", "1");
    app.startUp();

    const auto& s = app.settings();
    EXPECT_EQ(s.smsplatform, 1);
    EXPECT_EQ(s.SMSPosx, 55);
    EXPECT_EQ(s.phonenumber, "13800000000");
    EXPECT_EQ(s.filterlongad, 1);
    EXPECT_EQ(s.longadlength, 20);
    EXPECT_EQ(s.filterofflinemsg, 1);
    EXPECT_EQ(s.writelog, 1);
    EXPECT_EQ(view.shopAccount, "shop1");
    EXPECT_EQ(view.boundPhone, "13800000000");
    EXPECT_EQ(view.fetionLocal, "111");
    EXPECT_EQ(view.fetionRemote, "222");
    EXPECT_EQ(view.qqLocal, "333");
    EXPECT_EQ(view.qqRemote, "444");
    // smsplatform 1 selects the Fetion frame.
    EXPECT_EQ(view.channelFrame, store::Channel::Fetion);
    EXPECT_TRUE(view.writeLogChecked);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ApplicationTest, ShowsTheFrameOfAKnownChannelOnly) {
    using store::Channel;
    // Only 0, 1 and 2 pick their own frame; 3 and -1 fall back to the Sms frame, the same as 0.
    const std::pair<const char*, Channel> cases[] = {{"0", Channel::Sms},
                                                     {"1", Channel::Fetion},
                                                     {"2", Channel::Qq},
                                                     {"3", Channel::Sms},
                                                     {"-1", Channel::Sms}};
    for (const auto& [stored, frame] : cases) {
        Rig rig;
        rig.put("smsplatform", stored);
        rig.view.channelFrame.reset();
        rig.app.startUp();
        EXPECT_EQ(rig.view.channelFrame, frame) << stored;
    }
}

// Values that are not whole numbers count as missing: the default applies or the
// in-memory value stays.
TEST_F(ApplicationTest, StoredValuesThatAreNotNumbersNeverFail) {
    // The int64 getter lets settings and counters share one table. "55px" is rejected as a whole,
    // "99999999999" is out of range, and " 120 " with surrounding spaces still reads as 120. An
    // unparsable todaydate leaves the fake clock's current day, 6.
    struct Case {
        const char* key;
        const char* value;
        std::function<std::int64_t(Application&)> get;
        std::int64_t expected;
    } cases[] = {
        {"smsposx", "abc", [](Application& a) { return a.settings().SMSPosx; }, 125},
        {"smsposx", "55px", [](Application& a) { return a.settings().SMSPosx; }, 125},
        {"smsposx", "99999999999", [](Application& a) { return a.settings().SMSPosx; }, 125},
        {"longadlength", "long", [](Application& a) { return a.settings().longadlength; }, 100},
        {"smsplatform", "fetion", [](Application& a) { return a.settings().smsplatform; }, 0},
        {"writelog", "yes", [](Application& a) { return a.settings().writelog; }, 0},
        {"FilterLongAd", "1.0", [](Application& a) { return a.settings().filterlongad; }, 0},
        {"totalcustomermsg", "lots", [](Application& a) { return a.counters().total.customerMsg; },
         0},
        {"todaytime", " 120 ", [](Application& a) { return a.counters().today.time; }, 120},
        {"todaydate", "yesterday", [](Application& a) { return a.counters().todayDate.day; }, 6},
    };
    for (const auto& c : cases) {
        // Each row loads into a fresh Rig so that only its one stored key differs from an empty
        // store.
        Rig rig;
        rig.put(c.key, c.value);
        rig.app.startUp();
        EXPECT_EQ(c.get(rig.app), c.expected) << c.key << "=" << c.value;
    }
}

TEST_F(ApplicationTest, MissingSettingsKeepWhatIsInMemory) {
    // Four settings are stored and loaded first, so that there are in-memory values for the reload
    // to keep.
    for (auto [key, value] : {std::pair{"phonenumber", "13900000000"},
                              {"smsplatform", "2"},
                              {"writelog", "1"},
                              {"smsposx", "55"}}) {
        put(key, value);
    }
    app.startUp();
    ASSERT_EQ(app.settings().SMSPosx, 55);
    // Every config row is deleted behind the app's back, so the reload finds each key missing.
    ASSERT_TRUE(seed.ExecuteSql("DELETE FROM config", {}));
    clearMessages();
    app.loadSettings();
    // The phone, the channel and the write-log flag keep their in-memory values, while SMSPosx
    // falls back to its default.
    EXPECT_EQ(view.boundPhone, "13900000000");
    EXPECT_EQ(view.channelFrame, store::Channel::Qq);
    EXPECT_TRUE(view.writeLogChecked);
    EXPECT_EQ(app.settings().SMSPosx, 125) << "a missing SMSPosx takes its default";
    // The QQ channel sends to no phone number.
    EXPECT_EQ(messages(), std::vector<std::string>{"请设置淘宝账号！"});
}

// Values the program cannot work with count as missing, and the owner is told
// once which were set aside.
TEST_F(ApplicationTest, UnusableStoredValuesCountAsMissingAndAreSaidOnce) {
    using Get = int (*)(const store::Settings&);
    // Each row stores one out-of-range value: smsplatform outside 0..2, a zero, negative or
    // overflowing longadlength, an smsposx of 90, or a flag other than 0 or 1. The expected line
    // names the setting's caption and the raw stored text.
    struct Case {
        const char* key;
        const char* value;
        Get get;
        int expected;
        const char* caption;
    } cases[] = {
        {"smsplatform", "3", [](const store::Settings& s) { return s.smsplatform; }, 0,
         "信息转发方式"},
        {"smsplatform", "-1", [](const store::Settings& s) { return s.smsplatform; }, 0,
         "信息转发方式"},
        {"longadlength", "99999999999", [](const store::Settings& s) { return s.longadlength; },
         100, "过滤信息长度"},
        {"longadlength", "0", [](const store::Settings& s) { return s.longadlength; }, 100,
         "过滤信息长度"},
        {"longadlength", "-5", [](const store::Settings& s) { return s.longadlength; }, 100,
         "过滤信息长度"},
        {"smsposx", "90", [](const store::Settings& s) { return s.SMSPosx; }, 125,
         "移动旺旺图标位置"},
        {"writelog", "2", [](const store::Settings& s) { return s.writelog; }, 0, "记录日志"},
        {"FilterLongAd", "7", [](const store::Settings& s) { return s.filterlongad; }, 0,
         "过滤超长信息"},
        {"filterofflinemsg", "-1", [](const store::Settings& s) { return s.filterofflinemsg; }, 0,
         "过滤离线消息"},
    };
    for (const auto& c : cases) {
        Rig rig;
        // The account and phone are stored so that the invalid-value line is the only message.
        rig.putAccount();
        rig.put(c.key, c.value);
        rig.app.startUp();
        // The key=value text labels every failure in this row.
        const std::string what = std::string(c.key) + "=" + c.value;
        EXPECT_EQ(c.get(rig.app.settings()), c.expected) << what;
        EXPECT_EQ(rig.messages(),
                  std::vector<std::string>{"设置\"" + std::string(c.caption) + "\"的存储值\"" +
                                           c.value + "\"无效，已按未设置处理。"})
            << what;
        rig.clearMessages();
        rig.app.loadSettings();  // as after a save of the settings dialog
        EXPECT_TRUE(rig.messages().empty()) << what << ": said once";
    }
}

// Unusable counter values are named with the key spelled the way the app writes it
// (totalCustomerMsg), while a valid value, 4, is loaded as stored.
TEST_F(ApplicationTest, BadStoredCountersAreReportedOnceThenReplaced) {
    putAccount();
    put("totalcustomermsg", "lots");
    put("todaytime", "99999999999");
    put("totalresponsemsg", "4");
    app.startUp();
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "统计数据totalCustomerMsg的存储值\"lots\"无效，将以0重新计数。",
                              "统计数据todaytime的存储值\"99999999999\"无效，将以0重新计数。"}));
    EXPECT_EQ(app.counters().total.responseMsg, 4);
    clearMessages();
    // A reload with the same bad values repeats nothing.
    app.loadSettings();
    EXPECT_TRUE(messages().empty());
    app.toggleMonitoring();
    // The minute tick overwrites the bad values: totalCustomerMsg becomes 0 and todaytime becomes
    // 0 + 60 seconds = 60.
    app.onMinuteTimer();
    EXPECT_EQ(stored("totalCustomerMsg"), "0");
    EXPECT_EQ(stored("todaytime"), "60");
}

// Missing: off and silent. "1": on, with one scan pass, the tray checked and the client-missing
// line. "0": off, but the state label and a line still say stopped. Anything else: treated as
// missing, and said.
TEST_F(ApplicationTest, StartUpSwitchFollowsTheStoredValue) {
    struct Case {
        std::optional<const char*> stored;
        int monitoring;
        int passes;
        const char* monitoringState;
        const char* caption;
        bool checked;
        std::optional<const char*> message;
    } cases[] = {
        {std::nullopt, 0, 0, "", "启动Pelmo监视", false, std::nullopt},
        {"abc", 0, 0, "", "启动Pelmo监视", false,
         "设置\"启动即启用Pelmo监视\"的存储值\"abc\"无效，已按未设置处理。"},
        {"1", 1, 1, "Pelmo已启动监视", "停止Pelmo监视", true, "Pelmo已启动监视..."},
        {"0", 0, 0, "Pelmo已停止监视", "启动Pelmo监视", false, "Pelmo已停止监视..."},
        // Neither on nor off: as if missing, and said.
        {"2", 0, 0, "", "启动Pelmo监视", false,
         "设置\"启动即启用Pelmo监视\"的存储值\"2\"无效，已按未设置处理。"},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.putAccount();
        // A nullopt row leaves the key absent from the store.
        if (c.stored) rig.put("enabledogonstart", *c.stored);
        rig.app.startUp();
        const std::string what = c.stored ? *c.stored : "missing";
        EXPECT_EQ(rig.app.monitoring(), c.monitoring) << what;
        EXPECT_EQ(rig.app.model().scanPass, c.passes) << what;
        // Each scan pass lists the top-level windows once, so the enumeration count matches the
        // passes.
        EXPECT_EQ(rig.desktop.enumerations, c.passes) << what;
        EXPECT_EQ(rig.view.monitoringState, c.monitoringState) << what;
        EXPECT_EQ(rig.view.caption(Button::Monitoring), c.caption) << what;
        EXPECT_EQ(rig.view.trayMonitoringChecked, c.checked) << what;
        EXPECT_EQ(rig.view.trayMonitoringCaption, c.checked ? "停止Pelmo监视" : "启动Pelmo监视")
            << what;
        if (c.message) {
            std::vector<std::string> said{*c.message};
            if (c.monitoring) said.push_back(kClientMissing);  // no chat client on this desktop
            EXPECT_EQ(rig.messages(), said) << what;
        } else {
            EXPECT_TRUE(rig.messages().empty()) << what;
        }
    }
}

// applyStartSwitch acts on the value that loadSettings just reread, and stops monitoring that is
// already running.
TEST_F(ApplicationTest, SavingTheSettingsWithTheSwitchClearedStopsARunningMonitor) {
    putAccount();
    put("enabledogonstart", "1");
    app.startUp();
    ASSERT_EQ(app.monitoring(), 1);
    // The switch is cleared in the store as the settings dialog would, with the monitor still
    // running.
    put("enabledogonstart", "0");
    clearMessages();
    app.loadSettings();
    app.applyStartSwitch();
    EXPECT_EQ(app.monitoring(), 0);
    EXPECT_FALSE(view.trayMonitoringChecked);
    EXPECT_EQ(view.trayMonitoringCaption, "启动Pelmo监视");
    EXPECT_EQ(view.caption(Button::Monitoring), "启动Pelmo监视");
    EXPECT_EQ(view.monitoringState, "Pelmo已停止监视");
    EXPECT_EQ(messages(), std::vector<std::string>{"Pelmo已停止监视..."});
}

// Monitoring without the chat client says so once, after its own line, and says
// again when the client comes; a client that quits is not named missing twice.
TEST_F(ApplicationTest, AMissingChatClientIsNamedOnceAndItsArrivalToo) {
    // Starting from the button says "......", unlike the three dots of the start switch, and the
    // client-missing line follows it.
    putAccount();
    app.startUp();
    clearMessages();
    app.toggleMonitoring();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Pelmo已启动监视......", kClientMissing}));
    EXPECT_EQ(view.clientState, "未登录");
    clearMessages();
    // Further passes without the client repeat nothing.
    for (int pass = 0; pass < 3; ++pass) app.onWatchTimer();
    EXPECT_TRUE(messages().empty()) << messages().front();

    // A window of AliIM.exe whose title carries the account counts as the logged-in client, and
    // its arrival is said once.
    const auto client = desktop.open("AliIM.exe", "shop1-阿里旺旺2009");
    app.onWatchTimer();
    EXPECT_EQ(messages(), std::vector<std::string>{"检测到以\"shop1\"登录的阿里旺旺2009."});
    EXPECT_EQ(view.clientState, "已登录");
    clearMessages();
    desktop.close(client);
    // Two passes after the close: the first reports the logout, and neither names the client
    // missing.
    app.onWatchTimer();
    app.onWatchTimer();
    const std::vector<std::string> afterQuit = messages();
    ASSERT_FALSE(afterQuit.empty());
    EXPECT_EQ(afterQuit.front(), "阿里旺旺已退出登录。");
    EXPECT_EQ(std::count(afterQuit.begin(), afterQuit.end(), kClientMissing), 0);

    // Every start of monitoring without it says so again.
    clearMessages();
    // Off and then on again, so the missing client is named anew after the start line.
    app.toggleMonitoring();
    app.toggleMonitoring();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Pelmo已停止监视......",
                                                    "Pelmo已启动监视......", kClientMissing}));
}

TEST_F(ApplicationTest, TheStartStopButtonTwiceSwitchesOnWithAPassThenOff) {
    putAccount();
    // The title "buyer - shop1" is read as a chat window with buyer, not as the client itself, so
    // the client is still missing.
    desktop.open("AliIM.exe", "buyer - shop1");
    app.startUp();

    app.toggleMonitoring();
    // The pass run by the toggle reports the chat window before the start line.
    EXPECT_EQ(messages(), (std::vector<std::string>{"检测到与\"buyer\"聊天窗口.",
                                                    "Pelmo已启动监视......", kClientMissing}));
    EXPECT_EQ(app.monitoring(), 1);
    EXPECT_EQ(app.model().scanPass, 1);
    EXPECT_EQ(view.caption(Button::Monitoring), "停止Pelmo监视");
    EXPECT_EQ(view.trayMonitoringCaption, "停止Pelmo监视");
    EXPECT_TRUE(view.trayMonitoringChecked);
    EXPECT_EQ(view.monitoringState, "Pelmo已启动监视");

    clearMessages();
    app.toggleMonitoring();
    EXPECT_EQ(messages(), std::vector<std::string>{"Pelmo已停止监视......"});
    EXPECT_EQ(app.monitoring(), 0);
    // Switching off runs no further pass, so scanPass stays 1.
    EXPECT_EQ(app.model().scanPass, 1);
    EXPECT_EQ(view.caption(Button::Monitoring), "启动Pelmo监视");
    EXPECT_EQ(view.trayMonitoringCaption, "启动Pelmo监视");
    EXPECT_FALSE(view.trayMonitoringChecked);
    EXPECT_EQ(view.monitoringState, "Pelmo已停止监视");
}

TEST_F(ApplicationTest, WhileOffNoPassRunsAndAClosedWindowIsReportedAfterSwitchingOn) {
    putAccount();
    // The process name is lower case here and the chat window is still found.
    auto chat = desktop.open("aliim.exe", "buyer - shop1");
    app.startUp();
    app.toggleMonitoring();
    app.onWatchTimer();
    // The toggle's pass plus one watch pass gives 2.
    EXPECT_EQ(app.model().scanPass, 2);
    app.toggleMonitoring();
    desktop.close(chat);
    clearMessages();

    for (int i = 0; i < 3; ++i) app.onWatchTimer();
    EXPECT_EQ(app.model().scanPass, 2);
    EXPECT_TRUE(messages().empty());
    // While off the model is not rescanned, so the closed window is still listed.
    EXPECT_EQ(app.model().chatWindows.size(), 1u);

    app.toggleMonitoring();
    // Switching on runs a pass that reports the closed window before the start line and drops it
    // from the model.
    EXPECT_EQ(messages(), (std::vector<std::string>{"与\"buyer\"聊天窗口已关闭。",
                                                    "Pelmo已启动监视......", kClientMissing}));
    EXPECT_TRUE(app.model().chatWindows.empty());
}

TEST_F(ApplicationTest, ForwardingRunsOnlyWhileMonitoring) {
    putAccount();
    // On and then off, so the model holds the chat window while monitoring is off.
    put("smsplatform", "1");  // Fetion, with no Fetion window open
    desktop.open("aliim.exe", "buyer - shop1");
    app.startUp();
    app.toggleMonitoring();
    app.toggleMonitoring();
    ASSERT_EQ(app.model().chatWindows.size(), 1u);
    // chatFor finds or creates the relay entry for that window, so that text can wait to be
    // forwarded.
    app.relayState().chatFor(app.model().chatWindows[0], host.now()).pendingText = "在吗";
    clearMessages();

    app.onForwardTimer();
    EXPECT_TRUE(messages().empty());
    // While off, the forward timer neither sends nor clears the pending text.
    EXPECT_EQ(app.relayState().chat(0)->pendingText, "在吗");

    app.toggleMonitoring();
    clearMessages();
    app.onForwardTimer();
    // Once on, a send with no Fetion window fails and the text is kept for a retry, so the buyer
    // line shows chat index 0.
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{
            "飞信聊天窗口尚未打开或者被关闭，发送不成功....",
            "与\"buyer\"(0)的聊天消息暂未转发（飞信聊天窗口尚未打开或者被关闭），稍后重试。"}));
}

// Each tick adds 60 seconds to the total, month and today times. After five ticks: 1000+300=1300,
// 500+300=800 and 0+300=300. The message counted at tick 3 makes the total 7 into 8, and the month
// and today counts 0 into 1.
TEST_F(ApplicationTest, FiveMinuteTicksAdd300SecondsAndStoreAllTwelveEachTime) {
    putAccount();
    put("totaltime", "1000");
    put("curmonthtime", "500");
    put("totalcustomermsg", "7");
    app.startUp();
    app.toggleMonitoring();
    for (int tick = 1; tick <= 5; ++tick) {
        // The count comes before tick 3's save, so the store shows 8 from tick 3 on.
        if (tick == 3) app.counters().countCustomerMessage();
        host.advance(seconds(60));
        app.onMinuteTimer();
        EXPECT_EQ(stored("totaltime"), std::to_string(1000 + 60 * tick));
        EXPECT_EQ(stored("curmonthtime"), std::to_string(500 + 60 * tick));
        EXPECT_EQ(stored("todaytime"), std::to_string(60 * tick));
        EXPECT_EQ(stored("totalCustomerMsg"), tick >= 3 ? "8" : "7");
        // The other eight counters are written on every tick too, even while they are zero.
        for (const char* key :
             {"totalResponseMsg", "totalFilteredAd", "curmonthCustomerMsg", "curmonthResponseMsg",
              "curmonthFilteredAd", "todayCustomerMsg", "todayResponseMsg", "todayFilteredAd"}) {
            EXPECT_FALSE(stored(key).empty()) << key << " after tick " << tick;
        }
    }
    EXPECT_EQ(app.counters().total, (CounterGroup{1300, 8, 0, 0}));
    EXPECT_EQ(app.counters().curmonth, (CounterGroup{800, 1, 0, 0}));
    EXPECT_EQ(app.counters().today, (CounterGroup{300, 1, 0, 0}));
    // No message box is raised by any tick.
    EXPECT_TRUE(host.boxes.empty());
}

// While off, counting still changes memory, but ticks add no time and write nothing.
TEST_F(ApplicationTest, MinuteTicksWhileOffChangeAndStoreNothing) {
    putAccount();
    app.startUp();
    app.counters().countCustomerMessage();
    for (int i = 0; i < 3; ++i) app.onMinuteTimer();
    EXPECT_EQ(app.counters().total, (CounterGroup{0, 1, 0, 0}));
    EXPECT_EQ(stored("totaltime"), "");
    EXPECT_EQ(stored("totalcustomermsg"), "");
}

// The stored 10 plus two counts in memory gives 12. Today started empty, so it holds 2. Only the
// one tick's 60 seconds count, not the 30 seconds after it.
TEST_F(ApplicationTest, ReloadingTheSettingsKeepsTheCountsMadeSinceTheLastSave) {
    putAccount();
    put("totalcustomermsg", "10");
    app.startUp();
    app.toggleMonitoring();
    app.onMinuteTimer();
    host.advance(seconds(30));
    app.counters().countCustomerMessage();
    app.counters().countCustomerMessage();

    app.loadSettings();  // as after the settings dialog saves
    EXPECT_EQ(app.counters().total.customerMsg, 12);
    EXPECT_EQ(app.counters().today.customerMsg, 2);
    EXPECT_EQ(app.counters().total.time, 60);
    app.onMinuteTimer();
    // The next tick saves the in-memory 12 instead of the 10 that was reread.
    EXPECT_EQ(stored("totalCustomerMsg"), "12");
}

TEST_F(ApplicationTest, ConfirmedExitSavesTheCountersAndNoKeepsRunning) {
    putAccount();
    app.startUp();
    app.toggleMonitoring();
    app.counters().countReply();

    // A No answer returns false, saves nothing and leaves monitoring and the tray check as they
    // were.
    host.queueAnswer(false);
    EXPECT_FALSE(app.confirmExit());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "确认退出程序吗？");
    EXPECT_EQ(host.boxes[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(stored("totalResponseMsg"), "");
    EXPECT_EQ(app.monitoring(), 1);
    EXPECT_TRUE(view.trayMonitoringChecked);

    host.queueAnswer(true);
    // A Yes answer saves the counters before returning true.
    EXPECT_TRUE(app.confirmExit());
    EXPECT_EQ(stored("totalResponseMsg"), "1");
    EXPECT_EQ(stored("todayResponseMsg"), "1");

    Rig next;  // the next run starts from what was saved
    // The same clock keeps the next run on the same day, so today's group is not reset.
    next.host.setNow(host.now());
    // The db folder is copied so the new run reads the store the first one saved.
    fs::copy(host.programFolder() / "db", next.host.programFolder() / "db");
    next.app.startUp();
    EXPECT_EQ(next.app.counters().today, (CounterGroup{0, 0, 1, 0}));
}

// Each row starts 30 seconds before midnight, so one 60-second tick crosses into the next day, and
// in the second row into the next month as well.
TEST_F(ApplicationTest, TodayAndMonthGroupsStartAfreshAtAChangeOfDayOrMonth) {
    struct Case {
        const char* what;
        platform::Host::Clock::time_point start;
        bool monthChanges;
        const char* todaydate;
        const char* curmonthdate;
    } cases[] = {
        {"day", testing::FakeHost::at(2010, 5, 6, 23, 59, 30), false, "2010-05-07", "2010-05-06"},
        {"month", testing::FakeHost::at(2010, 5, 31, 23, 59, 30), true, "2010-06-01", "2010-06-01"},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.host.setNow(c.start);
        rig.putAccount();
        const auto startDate = rig.host.localDate(c.start);
        // The date is written zero-padded as year-month-day, the form the checks below expect for
        // the stored dates.
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", startDate.year, startDate.month,
                      startDate.day);
        rig.put("todaydate", date);
        rig.put("curmonthdate", date);
        for (const char* key : {"totalcustomermsg", "curmonthcustomermsg", "todaycustomermsg"}) {
            rig.put(key, "5");
        }
        rig.app.startUp();
        ASSERT_EQ(rig.app.counters().today.customerMsg, 5) << c.what;
        rig.app.toggleMonitoring();

        rig.host.advance(seconds(60));
        rig.app.onMinuteTimer();
        // The total keeps its 5 messages and gains the tick's 60 seconds.
        EXPECT_EQ(rig.app.counters().total, (CounterGroup{60, 5, 0, 0})) << c.what;
        // Today starts afresh and then takes the tick's 60 seconds, with no messages.
        EXPECT_EQ(rig.app.counters().today, (CounterGroup{60, 0, 0, 0})) << c.what;
        // The month group is reset only when the month changes.
        EXPECT_EQ(rig.app.counters().curmonth,
                  (c.monthChanges ? CounterGroup{60, 0, 0, 0} : CounterGroup{60, 5, 0, 0}))
            << c.what;
        EXPECT_EQ(rig.stored("todaydate"), c.todaydate) << c.what;
        EXPECT_EQ(rig.stored("curmonthdate"), c.curmonthdate) << c.what;
        EXPECT_EQ(rig.stored("todayCustomerMsg"), "0") << c.what;
    }
}

// Stored dates from an earlier day and month drop those groups at load, while the total keeps its
// 20.
TEST_F(ApplicationTest, CountsStoredOnAnEarlierDayDoNotCountForToday) {
    putAccount();
    put("todaydate", "2010-04-30");
    put("curmonthdate", "2010-04-30");
    put("todaycustomermsg", "3");
    put("curmonthcustomermsg", "9");
    put("totalcustomermsg", "20");
    app.startUp();  // on 2010-05-06
    EXPECT_EQ(app.counters().total.customerMsg, 20);
    EXPECT_EQ(app.counters().curmonth.customerMsg, 0);
    EXPECT_EQ(app.counters().today.customerMsg, 0);
}

// The first count falls on the old day. One second later the relay tick notices the new day while
// monitoring is off, so today restarts at 1 while the month, which has not changed, reaches 2.
TEST_F(ApplicationTest, ADayChangeWhileOffIsNoticedBeforeTheNextCount) {
    host.setNow(testing::FakeHost::at(2010, 5, 6, 23, 59, 59));
    putAccount();
    app.startUp();
    app.counters().countCustomerMessage();
    host.advance(seconds(1));
    app.onRelayTimer();
    app.counters().countCustomerMessage();
    EXPECT_EQ(app.counters().today.customerMsg, 1);
    EXPECT_EQ(app.counters().curmonth.customerMsg, 2);
}

TEST_F(ApplicationTest, WriteLogMenuEntryFlipsStoresAndChecks) {
    putAccount();
    app.startUp();
    // The log folder is made here before anything is written to it.
    fs::create_directory(host.programFolder() / "log");
    app.showStatus("before");
    // The toggle flips the flag, stores it and checks the menu entry.
    app.toggleWriteLog();
    EXPECT_EQ(stored("writelog"), "1");
    EXPECT_TRUE(view.writeLogChecked);
    app.showStatus("during");
    app.toggleWriteLog();
    EXPECT_EQ(stored("writelog"), "0");
    EXPECT_FALSE(view.writeLogChecked);
    app.showStatus("after");

    std::ifstream in(host.programFolder() / "log" / "log.txt", std::ios::binary);
    // Only the line shown while logging was on reaches the file, stamped without zero padding and
    // ended with CRLF.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2010-5-6 14:03:22 during\r\n");
}

TEST_F(ApplicationTest, ClearLogAsksFirstAndReportsEvenWithoutAFile) {
    putAccount();
    // Logging is on, so the line below is written to the log file.
    put("writelog", "1");
    app.startUp();
    const fs::path log = host.programFolder() / "log" / "log.txt";
    fs::create_directory(log.parent_path());
    app.showStatus("old line");
    clearMessages();

    // A No answer leaves the file alone and shows nothing.
    host.queueAnswer(false);
    app.clearLogCommand();
    EXPECT_EQ(host.boxes.back().text, "确信清空日志信息吗？");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(fs::exists(log));

    // Nothing is queued, and the fake host answers Yes.
    app.clearLogCommand();  // Yes
    EXPECT_EQ(messages(), std::vector<std::string>{"清除日志信息成功！"});
    std::ifstream in(log, std::ios::binary);
    // The emptied file holds only the success line, which is logged as it is shown.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "2010-5-6 14:03:22 清除日志信息成功！\r\n");
    in.close();  // Windows removes no file that is still open

    fs::remove(log);
    app.toggleWriteLog();  // logging off
    // With logging off and no file, clearing still reports success and creates no file.
    app.clearLogCommand();
    // The earlier success line plus the new one.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_FALSE(fs::exists(log));
}

}  // namespace
}  // namespace pelmo::shell
