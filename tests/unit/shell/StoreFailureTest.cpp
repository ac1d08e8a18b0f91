#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppRig.h"
#include "support/StoreDamage.h"

namespace pelmo::shell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLocked = "配置库写入失败(5database is locked)，Pelmo照常工作，稍后再试。";

// An immutable flag on a file for the length of a test, where the file system
// and the user allow one (tests run as root, where permissions alone bind nobody).
class Immutable {
  public:
    explicit Immutable(fs::path path) : path_(std::move(path)) {
        set_ = std::system(("chattr +i '" + path_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~Immutable() {
        if (set_) [[maybe_unused]]
            int rc = std::system(("chattr -i '" + path_.string() + "'").c_str());
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() const { return set_; }

  private:
    fs::path path_;
    bool set_ = false;
};

class StoreFailureTest : public ::testing::Test, protected Rig {
  protected:
    fs::path dbFile() const { return host.programFolder() / "db" / "config.db"; }
};

// A store that cannot be written while Pelmo runs: no box holds the timers, the
// owner reads it once in the status box, and the counts are saved once it can be
// written again.
TEST_F(StoreFailureTest, MinuteSavesThatFailGoToTheStatusBoxOncePerError) {
    putAccount();
    app.startUp();
    app.toggleMonitoring();
    clearMessages();
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));

    for (int i = 0; i < 3; ++i) {
        app.onMinuteTimer();
        app.onWatchTimer();
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{kLocked});
    EXPECT_EQ(app.model().scanPass, 4) << "the watch passes went on";
    EXPECT_EQ(app.counters().total.time, 180);

    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
    app.onMinuteTimer();
    EXPECT_EQ(stored("totaltime"), "240");

    // Failing again after a success is news again.
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));
    app.onMinuteTimer();
    EXPECT_EQ(messages(), (std::vector<std::string>{kLocked, kLocked}));
    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
}

// Counters that could not be read at start-up are no totals: the minute saves never
// write them over the owner's, and once the store can be read again the counts made
// meanwhile are added to the stored ones.
TEST_F(StoreFailureTest, CountersThatCannotBeReadAreNeverSavedOverTheStoredOnes) {
    putAccount();
    put("totaltime", "100000");
    put("totalCustomerMsg", "500");
    put("todaydate", "2010-05-06");
    put("todayCustomerMsg", "7");
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));
    app.startUp();
    EXPECT_EQ(messages(), (std::vector<std::string>{"配置库读取失败(5database is locked)，"
                                                    "已存的设置和统计数据不会被覆盖，稍后再试。",
                                                    "请设置淘宝账号！", "请设置绑定手机号码！"}));
    app.toggleMonitoring();
    app.counters().countCustomerMessage();
    app.onMinuteTimer();
    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
    EXPECT_EQ(stored("totaltime"), "100000");

    app.onMinuteTimer();
    EXPECT_EQ(stored("totaltime"), "100120");
    EXPECT_EQ(stored("totalCustomerMsg"), "501");
    EXPECT_EQ(stored("todayCustomerMsg"), "8");
    EXPECT_EQ(app.counters().total.time, 100120);
    EXPECT_TRUE(host.boxes.empty());
}

// The style is written back at every start; one the store could not give is not,
// so the owner's choice stays. A choice by hand is stored.
TEST_F(StoreFailureTest, AStyleThatCannotBeReadIsNotWrittenBack) {
    ASSERT_TRUE(seed.WriteConfig("global", "newstyle2", "3"));
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));
    app.startUp([this] { app.rememberStyle(app.storedStyle(), false); });
    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
    app.rememberStyle(0, false);
    EXPECT_EQ(seed.ReadConfig("global", "newstyle2"), "3");
    app.rememberStyle(1, true);
    EXPECT_EQ(seed.ReadConfig("global", "newstyle2"), "1");
}

// A damaged table reads as an error: said once, and nothing is written.
TEST_F(StoreFailureTest, ADamagedStoreIsSaidAndNotWrittenOver) {
    putAccount();
    put("totaltime", "100000");
    for (int i = 0; i < 200; ++i) put("k" + std::to_string(i), std::string(100, 'x'));
    ASSERT_TRUE(testing::damageConfigTable(dbFile()));
    std::ifstream in(dbFile(), std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    app.startUp();
    EXPECT_EQ(messages().front(),
              "配置库读取失败(11database disk image is malformed)，已存的设置和统计数据不会被覆盖，"
              "稍后再试。");
    app.toggleMonitoring();
    for (int i = 0; i < 3; ++i) app.onMinuteTimer();
    app.endSession();
    std::ifstream after(dbFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
    EXPECT_EQ(app.counters().total.time, 180) << "counting goes on in memory";
}

TEST_F(StoreFailureTest, AFolderInPlaceOfTheStoreIsSaidAtStartUpAndTheProgramRuns) {
    fs::create_directories(dbFile() / "x");
    app.startUp();
    EXPECT_TRUE(app.startupPass());
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "配置库无法打开(14unable to open database file)，设置和统计数据将无法保存！",
                  "请设置淘宝账号！", "请设置绑定手机号码！"}));
    app.toggleMonitoring();
    clearMessages();
    app.onMinuteTimer();
    EXPECT_TRUE(messages().empty()) << "the same error is not told twice";
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(app.counters().total.time, 60);
}

TEST_F(StoreFailureTest, AnImmutableStoreAtStartUpIsSaidAndTimedSavesDoNotBlock) {
    putAccount();
    ASSERT_TRUE(seed.WriteConfig("taobao", "enabledogonstart", "1"));
    Immutable lock(dbFile());
    if (!lock.set()) GTEST_SKIP() << "no immutable flag on this file system";
    app.startUp();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"配置库只能读取不能写入，设置和统计数据将无法保存！",
                                        "Pelmo已启动监视...", kClientMissing}));
    EXPECT_EQ(app.settings().taobaoid, "shop1") << "what was stored still loads";
    clearMessages();
    app.onMinuteTimer();
    app.onMinuteTimer();
    EXPECT_EQ(messages(),
              std::vector<std::string>{"配置库写入失败(8attempt to write a readonly database)，"
                                       "Pelmo照常工作，稍后再试。"});
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(StoreFailureTest, AnUnreadableStoreIsKeptAsideAndTheOwnerToldOnce) {
    fs::create_directories(dbFile().parent_path());
    std::ofstream(dbFile(), std::ios::binary) << "Standard Jet DB, from the old program";
    app.startUp();
    const std::string notice =
        "配置库文件db/config.db无法读取，已原样改名保存为db/config.db.unreadable-2010-05-06，"
        "并新建了配置库。";
    EXPECT_EQ(messages(),
              (std::vector<std::string>{notice, "请设置淘宝账号！", "请设置绑定手机号码！"}));
    EXPECT_TRUE(host.boxes.empty()) << "no box before the main window shows";
    app.showStartUpNotices();
    app.showStartUpNotices();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, notice);

    std::ifstream kept(dbFile().parent_path() / "config.db.unreadable-2010-05-06",
                       std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
              "Standard Jet DB, from the old program");
    app.toggleWriteLog();
    EXPECT_EQ(stored("writelog"), "1") << "saving works again";
}

// The counts are kept however the program ends in order, not only at the
// confirmed exit.
TEST_F(StoreFailureTest, EndOfSessionSavesTheCountersWithoutAsking) {
    putAccount();
    app.startUp();
    app.counters().countReply();
    app.counters().countCustomerMessage();
    app.endSession();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(stored("totalResponseMsg"), "1");
    EXPECT_EQ(stored("todayCustomerMsg"), "1");
    EXPECT_EQ(stored("todaydate"), "2010-05-06");
}

TEST_F(StoreFailureTest, LogIsMadeOnFirstUseAndItsFailuresAreSaid) {
    putAccount();
    app.startUp();
    std::vector<fs::path> opened;
    auto viewer = [&](const fs::path& file) {
        opened.push_back(file);
        return true;
    };
    app.viewLogCommand(viewer);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "暂无日志信息！如需记录日志，请勾选菜单\"工具\"中的\"记录日志\"。");
    EXPECT_TRUE(opened.empty());

    app.toggleWriteLog();  // a fresh install: no log folder yet
    app.showStatus("first line");
    const fs::path log = host.programFolder() / "log" / "log.txt";
    EXPECT_TRUE(fs::is_regular_file(log));
    app.viewLogCommand(viewer);
    EXPECT_EQ(opened, std::vector<fs::path>{log});
    app.viewLogCommand([](const fs::path&) { return false; });
    EXPECT_EQ(host.boxes.back().text, "无法打开日志文件！");

    // A log that cannot be deleted is not reported as cleared.
    fs::remove(log);
    fs::create_directories(log / "held");
    clearMessages();
    app.clearLogCommand();
    EXPECT_EQ(host.boxes.back().text, "清除日志信息失败！\n(log.txt不是文件)");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(fs::exists(log / "held"));
}

}  // namespace
}  // namespace pelmo::shell
