/*
 * Covers the shell's settings dialogs: the checks checkAccountForm and checkAdFilterForm,
 * adFilterFormChange which turns a form into store entries, and the app's saves through
 * saveAccountForm, saveAdFilterForm and changeSettings. The fixture stores an account, starts the
 * app and clears the start-up messages, so each test starts with taobaoid "shop1" stored and
 * monitoring off. Each save is judged three ways: what the store holds through stored(), what the
 * running Settings hold, and what the view and host show. A refused check or a failed write must
 * leave both the store and the running values unchanged. A failed write names the settings it did
 * not keep in SettingsOutcome.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppRig.h"
#include "shell/SettingsForms.h"

namespace pelmo::shell {
namespace {

// The tests reach app, host, view, seed, put, stored and the message helpers through Rig.
class SettingsChangeTest : public ::testing::Test, protected Rig {
  protected:
    // The account must be stored before startUp loads the settings, and clearMessages then drops
    // the start-up lines so messages() holds only what the test itself causes.
    void SetUp() override {
        putAccount();
        app.startUp();
        clearMessages();
    }
    // A complete SMS form that passes every check; tests break one field of it to get a refusal,
    // and its iconOption 0 is saved as smsposx "55".
    AccountForm smsForm() const {
        AccountForm f;
        f.taobaoid = "shop2";
        f.monitorOnStart = true;
        f.channel = store::Channel::Sms;
        f.iconOption = 0;
        f.phonenumber = "13900000000";
        return f;
    }
};

// The dialog's checks, in their order; only the chosen channel's fields count.
TEST(AccountFormTest, ChecksInTheDialogsOrder) {
    // The braced forms fill taobaoid, monitorOnStart, channel, iconOption, phonenumber,
    // fetionlocal, fetionremote, qqlocal and qqremote in that order; a refusal of nullopt means
    // the form passes.
    struct Case {
        const char* what;
        AccountForm form;
        std::optional<std::string> refusal;
    };
    using C = store::Channel;
    // These rows show that only the chosen channel's fields are checked: "qq, no remote" leaves
    // phone and Fetion empty yet is refused only for QQ. "Shop " and "shop" count as the same
    // account, while a single blank is not empty.
    const Case cases[] = {
        {"all empty", {}, "淘宝账号不能为空！"},
        {"sms, no phone",
         {"shop1", true, C::Sms, 1, "", "f1", "f2", "q1", "q2"},
         "电话号码不能为空！"},
        {"fetion, both empty",
         {"shop1", true, C::Fetion, 1, "139", "", "", "", ""},
         "飞信本地账号不能为空！"},
        {"fetion, no remote",
         {"shop1", true, C::Fetion, 1, "", "f1", "", "", ""},
         "飞信移动账号不能为空！"},
        {"fetion, one account for both",
         {"shop1", true, C::Fetion, 1, "", "Shop ", "shop", "", ""},
         "飞信本地账号与移动账号不能相同！"},
        {"qq, no local",
         {"shop1", true, C::Qq, 1, "139", "f1", "f2", "", "q2"},
         "QQ本地账号不能为空！"},
        {"qq, no remote", {"shop1", true, C::Qq, 1, "", "", "", "q1", ""}, "QQ移动账号不能为空！"},
        {"a blank account is an account",
         {" ", false, C::Sms, 1, " ", "", "", "", ""},
         std::nullopt},
        {"fetion complete", {"shop1", false, C::Fetion, 1, "", "f1", "f2", "", ""}, std::nullopt},
    };
    // The optional is compared whole, so a case expecting nullopt fails as soon as any refusal
    // comes back.
    for (const auto& c : cases) EXPECT_EQ(checkAccountForm(c.form), c.refusal) << c.what;
}

TEST(AdFilterFormTest, LengthIsCheckedOnlyWithTheLongFilterOn) {
    // Each row sets the long-ad switch and the length text; the form's second switch is always on.
    struct Case {
        bool longAd;
        const char* length;
        const char* refusal;       // nullptr: the check passes
        const char* storedLength;  // nullptr: the length is left alone
    } cases[] = {
        {true, "20", "过滤信息长度请填入大于20的数字！", "20"},
        {true, "21", nullptr, "21"},
        {true, "", "过滤信息长度请填入数字！", nullptr},
        {true, "abc", "过滤信息长度请填入数字！", nullptr},
        {true, "99999999999", "过滤信息长度请填入数字！", nullptr},
        {false, "5", nullptr, "5"},
        {false, "abc", nullptr, nullptr},
        {false, "0", nullptr, nullptr},
    };
    // The check and the change are computed separately: "20" is refused, yet adFilterFormChange
    // still carries it as the length.
    for (const auto& c : cases) {
        const AdFilterForm form{c.longAd, true, c.length};
        const auto refusal = checkAdFilterForm(form);
        // "(none)" stands in for absence on both sides, so one comparison covers both a refusal
        // and no refusal.
        EXPECT_EQ(refusal.value_or("(none)"), c.refusal ? c.refusal : "(none)") << c.length;
        std::string length = "(none)";
        // The entry is matched on key.written; if no length entry is found, "(none)" stays.
        for (const auto& e : adFilterFormChange(form).entries) {
            if (e.key.written == store::keys::longadlength.written) length = e.value;
        }
        EXPECT_EQ(length, c.storedLength ? c.storedLength : "(none)") << c.length;
    }
}

// smsForm's iconOption 0 becomes smsposx "55" and SMSPosx 55, and the Sms channel is stored as
// smsplatform "0". monitorOnStart takes effect at once, so monitoring becomes 1 without a restart.
TEST_F(SettingsChangeTest, ASaveStoresAppliesReloadsAndSwitchesMonitoring) {
    const SettingsOutcome outcome = app.saveAccountForm(smsForm());
    EXPECT_TRUE(outcome.ok()) << outcome.message();
    EXPECT_EQ(stored("taobaoid"), "shop2");
    EXPECT_EQ(stored("smsposx"), "55");
    EXPECT_EQ(stored("smsplatform"), "0");
    EXPECT_EQ(app.settings().taobaoid, "shop2");
    EXPECT_EQ(app.settings().SMSPosx, 55);
    EXPECT_EQ(view.shopAccount, "shop2");
    EXPECT_EQ(app.monitoring(), 1) << "the start-up switch was applied";
    EXPECT_TRUE(host.boxes.empty()) << "the caller tells the owner";
}

// The two notices to the phone are the dialog's too: opened as they run, saved with
// the rest.
TEST_F(SettingsChangeTest, TheNoticeSwitchesOpenAsTheyRunAndAreSavedWithTheRest) {
    // Pointers to members let one loop drive both switches: the form field, its store key and the
    // running Settings field it sets.
    const struct {
        bool AccountForm::*field;
        const char* key;
        int store::Settings::*running;
    } switches[] = {
        {&AccountForm::notifyOwner, "notifyowner", &store::Settings::notifyowner},
        {&AccountForm::answerRefusedReplies, "replynotice", &store::Settings::replynotice}};
    for (const auto& s : switches) {
        // Tags each failure with the switch's key, since both switches share the loop body.
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(app.accountForm().*s.field) << "on by default";
        AccountForm form = smsForm();
        form.*s.field = false;
        ASSERT_TRUE(app.saveAccountForm(form).ok());
        EXPECT_EQ(stored(s.key), "0");
        EXPECT_EQ(app.settings().*s.running, 0);
        EXPECT_FALSE(app.accountForm().*s.field);

        // With the phone cleared the check refuses, so the switch turned back on must not reach
        // either the store or the running value.
        form.phonenumber.clear();  // a refused save leaves it as it was
        form.*s.field = true;
        EXPECT_FALSE(app.saveAccountForm(form).ok());
        EXPECT_EQ(stored(s.key), "0");
        EXPECT_EQ(app.settings().*s.running, 0);

        // Saving smsForm again turns the switch back on, so the next switch starts from a saved
        // form with both on.
        form = smsForm();  // back on for the next
        ASSERT_TRUE(app.saveAccountForm(form).ok());
    }
}

// Starting at logon is the system's: the dialog opens with what it says and a save
// switches it, only when the save went through; a system that cannot is not asked.
TEST_F(SettingsChangeTest, StartAtLogonFollowsTheDialogThroughTheHost) {
    // The host has no logon state to report yet, so the form shows nullopt and a save asking for
    // true has nothing to switch.
    EXPECT_EQ(app.accountForm().startAtLogon, std::nullopt);
    AccountForm form = smsForm();
    form.startAtLogon = true;
    EXPECT_TRUE(app.saveAccountForm(form).ok()) << "nothing to switch here";

    // Once the host reports a state, the form opens with it, and a refused save leaves it as it
    // was.
    host.logonStart = false;
    EXPECT_EQ(app.accountForm().startAtLogon, false);
    form.phonenumber.clear();
    EXPECT_FALSE(app.saveAccountForm(form).ok());
    EXPECT_EQ(host.logonStart, false) << "a refused save switches nothing";
    form = smsForm();
    form.startAtLogon = true;
    EXPECT_TRUE(app.saveAccountForm(form).ok());
    EXPECT_EQ(host.logonStart, true);
    EXPECT_EQ(app.accountForm().startAtLogon, true);

    // When switching at logon fails, the outcome names that one setting, the host keeps its state
    // and the other settings are still stored.
    host.logonStartFails = true;
    form.startAtLogon = false;
    const SettingsOutcome outcome = app.saveAccountForm(form);
    EXPECT_EQ(outcome.message(), "以下设置未能保存，仍按原设置运行：开机时自动启动 Pelmo");
    EXPECT_EQ(host.logonStart, true);
    EXPECT_EQ(stored("taobaoid"), "shop2") << "the rest was saved";
}

// A failed check changes nothing: neither the store nor what runs.
TEST_F(SettingsChangeTest, AFailedCheckChangesNothing) {
    // The refusal comes before any write: the store keeps shop1 with no smsposx or start switch,
    // and the running SMSPosx and monitoring stay as loaded.
    AccountForm form = smsForm();
    form.phonenumber.clear();
    const SettingsOutcome outcome = app.saveAccountForm(form);
    EXPECT_EQ(outcome.message(), "电话号码不能为空！");
    EXPECT_EQ(stored("taobaoid"), "shop1");
    EXPECT_EQ(stored("smsposx"), "");
    EXPECT_EQ(stored("enabledogonstart"), "");
    EXPECT_EQ(app.settings().taobaoid, "shop1");
    EXPECT_EQ(app.settings().SMSPosx, 125);
    EXPECT_EQ(app.monitoring(), 0);

    // A Fetion save refused: forwarding keeps its channel.
    form = smsForm();
    // A Fetion form with no Fetion accounts is refused, so the running channel stays 0 and the
    // view's channel frame stays on Sms.
    form.channel = store::Channel::Fetion;
    EXPECT_EQ(app.saveAccountForm(form).message(), "飞信本地账号不能为空！");
    EXPECT_EQ(app.settings().smsplatform, 0);
    EXPECT_EQ(view.channelFrame, store::Channel::Sms);
}

// smsplatform "3" is unusable, as the SettingValue table shows, and it sinks the whole change: the
// usable writelog entry is neither stored nor applied.
TEST_F(SettingsChangeTest, ValuesOutsideTheKeyTableAreRefusedWhole) {
    SettingsChange change;
    change.entries.push_back({store::keys::writelog, "1"});
    change.entries.push_back({store::keys::smsplatform, "3"});
    const SettingsOutcome outcome = app.changeSettings(change);
    EXPECT_EQ(outcome.refusal, "设置\"信息转发方式\"的值\"3\"无效！");
    EXPECT_EQ(stored("writelog"), "");
    EXPECT_EQ(app.settings().writelog, 0);
}

// A save that cannot be written says which settings were not kept and changes
// nothing that runs; the next save, once the store can be written, succeeds.
TEST_F(SettingsChangeTest, AFailedWriteIsNoSuccessAndChangesNothingRunning) {
    // While seed holds the exclusive transaction, the app's write fails with the store's error.
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));  // another program holds the file
    AccountForm form = smsForm();
    form.channel = store::Channel::Fetion;
    form.fetionlocal = "f1";
    form.fetionremote = "f2";
    const SettingsOutcome outcome = app.saveAccountForm(form);
    EXPECT_FALSE(outcome.ok());
    // The list follows the form's order; for a Fetion form only the two Fetion accounts appear
    // among the channel fields.
    EXPECT_EQ(
        outcome.unsaved,
        (std::vector<std::string>{"淘宝账号", "启动即启用Pelmo监视", "飞信本地账号", "飞信移动账号",
                                  "信息转发方式", "通知手机通道故障", "回复未送出时告知手机"}));
    EXPECT_EQ(outcome.storeError, "5database is locked");
    EXPECT_EQ(outcome.message(),
              "以下设置未能保存，仍按原设置运行：淘宝账号、启动即启用Pelmo监视、飞信本地账号、"
              "飞信移动账号、信息转发方式、通知手机通道故障、回复未送出时告知手机\n(5database is "
              "locked)");
    EXPECT_EQ(app.settings().smsplatform, 0);
    EXPECT_EQ(app.settings().taobaoid, "shop1");
    EXPECT_EQ(app.monitoring(), 0);
    // A save made by hand reports its failure through the outcome only.
    EXPECT_TRUE(messages().empty()) << "a save by hand is told by the dialog, not the status box";

    // Once the lock is released, the same form saves and the running values follow.
    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
    EXPECT_TRUE(app.saveAccountForm(form).ok());
    EXPECT_EQ(app.settings().smsplatform, 1);
    EXPECT_EQ(app.settings().fetionremote, "f2");
}

// A length of 12 is refused, and both switches stay at 0 with nothing stored.
TEST_F(SettingsChangeTest, AdFilterSaveRefusedKeepsBothSwitches) {
    EXPECT_EQ(app.saveAdFilterForm({true, true, "12"}).message(),
              "过滤信息长度请填入大于20的数字！");
    EXPECT_EQ(app.settings().filterlongad, 0);
    EXPECT_EQ(app.settings().filterofflinemsg, 0);
    EXPECT_EQ(stored("FilterLongAd"), "");

    EXPECT_TRUE(app.saveAdFilterForm({true, true, "30"}).ok());
    EXPECT_EQ(app.settings().filterlongad, 1);
    EXPECT_EQ(app.settings().filterofflinemsg, 1);
    EXPECT_EQ(app.settings().longadlength, 30);
    EXPECT_EQ(stored("filterlongad"), "1");
    EXPECT_EQ(app.adFilterForm().length, "30");
    // An ad-filter save applies its values without reloading, so no start-up messages come again.
    EXPECT_TRUE(messages().empty()) << "no reload: no repeated start-up messages";
}

// QQREMOTE, stored in capitals, still opens as qqremote, and smsplatform "2" opens as the Qq
// channel.
TEST_F(SettingsChangeTest, TheDialogOpensWithTheStoredAccountsAndSwitch) {
    put("fetionlocal", "f1");
    put("QQREMOTE", "q2");
    put("enabledogonstart", "1");
    put("smsplatform", "2");
    app.loadSettings();
    app.applyStartSwitch();
    const AccountForm form = app.accountForm();
    EXPECT_EQ(form.taobaoid, "shop1");
    EXPECT_EQ(form.fetionlocal, "f1");
    EXPECT_EQ(form.qqremote, "q2");
    EXPECT_EQ(form.monitorOnStart, true);
    EXPECT_EQ(form.channel, store::Channel::Qq);
    EXPECT_EQ(form.iconOption, 1);

    // accountForm reads the store afresh, and an unusable "x" gives nullopt, so the box keeps its
    // design default.
    put("enabledogonstart", "x");
    EXPECT_EQ(app.accountForm().monitorOnStart, std::nullopt) << "the box keeps its design";
}

// A store that cannot be read gives the dialog no blanks to save over the owner's
// values: it opens with the running ones.
TEST_F(SettingsChangeTest, WhileTheStoreCannotBeReadTheDialogOpensWithTheRunningValues) {
    // While the lock is held, accountForm cannot read the store, so it falls back to the running
    // values and posts the read-failure message.
    put("fetionlocal", "f1");
    put("qqremote", "q2");
    put("enabledogonstart", "1");
    app.loadSettings();
    app.applyStartSwitch();
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));
    const AccountForm form = app.accountForm();
    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
    EXPECT_EQ(form.fetionlocal, "f1");
    EXPECT_EQ(form.qqremote, "q2");
    EXPECT_EQ(form.monitorOnStart, true);
    EXPECT_EQ(messages().back(),
              "配置库读取失败(5database is locked)，已存的设置和统计数据不会被覆盖，稍后再试。");
}

}  // namespace
}  // namespace pelmo::shell
