/*
 * Tests the settings form and the ad-filter form against an Application started on a fake host,
 * recording view and list desktop. SaveSettingsForm and SaveAdFilterForm return a SaveOutcome with
 * a saved flag and the message shown. Each test reads back both the stored "taobao" configuration
 * and app.settings(), to tell a value that was written from one that was applied. LoadSettingsForm
 * fills form values from what was saved.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "support/FakeHost.h"
#include "ui/forms/SettingsForm.h"
#include "unit/shell/ListDesktop.h"

namespace pelmo::forms {
namespace {

class SettingsFormTest : public ::testing::Test {
  protected:
    // startUp runs before every test so the store and the running settings exist.
    void SetUp() override { app.startUp(); }
    // Reads from the "taobao" section; a key never written reads as empty.
    std::string stored(std::string_view key) { return app.store().ReadConfig("taobao", key); }

    testing::FakeHost host;
    shell::RecordingView view;
    testing::ListDesktop desktop;
    shell::Application app{host, desktop, view};
};

TEST_F(SettingsFormTest, EachCheckRefusesAndNothingIsWrittenOrApplied) {
    struct Case {
        SettingsFormValues values;
        const char* message;
    };
    // Each case leaves one field its channel needs empty, or names channel 7, which no check
    // accepts. The phone number is demanded only on channel 0: the save test below uses channel 1
    // with no phone and succeeds.
    const Case cases[] = {
        {{"", false, 0, false, "138", "", "", "", ""}, "淘宝账号不能为空！"},
        {{"店铺", false, 0, false, "", "", "", "", ""}, "电话号码不能为空！"},
        {{"店铺", false, 1, false, "138", "", "remote", "", ""}, "飞信本地账号不能为空！"},
        {{"店铺", false, 1, false, "138", "local", "", "", ""}, "飞信移动账号不能为空！"},
        {{"店铺", false, 2, false, "138", "", "", "", "qq"}, "QQ本地账号不能为空！"},
        {{"店铺", false, 2, false, "138", "", "", "qq", ""}, "QQ移动账号不能为空！"},
        {{"店铺", false, 7, false, "138", "", "", "", ""}, "请选择信息转发方式！"},
    };
    for (const auto& c : cases) {
        const SaveOutcome outcome = SaveSettingsForm(app, c.values);
        EXPECT_FALSE(outcome.saved) << c.message;
        EXPECT_EQ(outcome.message, c.message);
        // A failed check changes nothing: not the store, not the running channel.
        EXPECT_EQ(stored("taobaoid"), "") << c.message;
        EXPECT_EQ(stored("smsplatform"), "") << c.message;
        EXPECT_EQ(app.settings().smsplatform, 0) << c.message;
        EXPECT_EQ(app.settings().taobaoid, "") << c.message;
    }
}

TEST_F(SettingsFormTest, ASaveWritesTheChosenChannelAndAppliesIt) {
    // The apostrophe in the id checks that it is stored and read back unchanged.
    SettingsFormValues v{"店铺'1", true, 1, false, "", "本地号", "Owner-Phone", "", ""};
    const SaveOutcome outcome = SaveSettingsForm(app, v);
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message, "参数设置成功!");
    EXPECT_EQ(stored("taobaoid"), "店铺'1");
    EXPECT_EQ(stored("enabledogonstart"), "1");
    EXPECT_EQ(stored("smsplatform"), "1");
    EXPECT_EQ(stored("fetionremote"), "Owner-Phone");
    EXPECT_EQ(app.settings().smsplatform, 1);
    EXPECT_EQ(app.settings().taobaoid, "店铺'1");
    EXPECT_EQ(app.monitoring(), 1);  // the start-up switch is applied at once

    const SettingsFormValues loaded = LoadSettingsForm(app);
    EXPECT_EQ(loaded.taobaoid, "店铺'1");
    EXPECT_TRUE(loaded.dogOnStart);
    EXPECT_EQ(loaded.channel, 1);
    EXPECT_EQ(loaded.fetionLocal, "本地号");
}

TEST_F(SettingsFormTest, AdFilterLengthIsCheckedOnlyWithTheFilterOn) {
    struct Case {
        AdFilterFormValues values;
        const char* message;  // "" when saved
        int length;           // the running length afterwards
    };
    // Each failure leaves the running length at its start value of 100. "20" fails because the
    // length must exceed 20, and 99999999999 fails as not a number. With the filter off, "abc" is
    // saved and not checked.
    const Case cases[] = {
        {{true, "abc", false}, "过滤信息长度请填入数字！", 100},
        {{true, "20", false}, "过滤信息长度请填入大于20的数字！", 100},
        {{true, "99999999999", false}, "过滤信息长度请填入数字！", 100},
        {{false, "abc", true}, "", 100},  // no number, filter off: the length stays
        {{true, "21", false}, "", 21},
    };
    for (const auto& c : cases) {
        const SaveOutcome outcome = SaveAdFilterForm(app, c.values);
        EXPECT_EQ(outcome.message, c.message) << c.values.longAdLength;
        EXPECT_EQ(app.settings().longadlength, c.length) << c.values.longAdLength;
    }
    // The stored values come from the last successful save, the fifth case.
    EXPECT_EQ(stored("filterlongad"), "1");
    EXPECT_EQ(stored("longadlength"), "21");
    // The fourth case saved its third field as true, so this 0 shows that the fifth save overwrote
    // it.
    EXPECT_EQ(app.settings().filterofflinemsg, 0);
}

}  // namespace
}  // namespace pelmo::forms
