/*
 * Tests the settings dialog. It covers the account and forwarding-channel checks, and shows that a
 * failed check or failed write leaves the store, the running settings and the main window
 * unchanged. A successful save stores the values, reloads them with InitConfig1 and applies the
 * start switch with InitConfig2. It also covers the hidden QQ option for a stored channel 2 and
 * opening with the running values.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "DialogFixture.h"
#include "ui/dialogs/frmSet.h"
#include "ui/skin/Twips.h"

namespace pelmo::ui {
namespace {

using Strings = std::vector<std::string>;

class frmSetTest : public testing::DialogFixture {
  protected:
    std::unique_ptr<frmSet> open() {
        auto dialog = std::make_unique<frmSet>(env());
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // Boxes raised while the dialog is built are cleared, so each test compares only the boxes
        // raised by its save.
        host.boxes.clear();
        return dialog;
    }
};

// A failed check changes nothing: the owner never finds forwarding switched to a
// channel the dialog did not save.
TEST_F(frmSetTest, FailedChecksChangeNothing) {
    struct Case {
        const char* name;
        const char* account;
        int channel;  // the option picked
        const char* phone;
        const char* fetionLocal;
        const char* fetionRemote;
        Strings boxes;
    };
    // The account is checked before anything else. Channel 0 needs a phone number. Channel 1
    // checks the local Fetion account before the mobile one, so with both empty only the local
    // message appears.
    const Case cases[] = {
        {"empty account", "", 0, "13800000000", "f1", "f2", {"淘宝账号不能为空！"}},
        {"channel 0 without phone", "shop1", 0, "", "", "", {"电话号码不能为空！"}},
        {"channel 1 without accounts",
         "shop1",
         1,
         "13800000000",
         "",
         "",
         {"飞信本地账号不能为空！"}},
        {"channel 1 without mobile account", "shop1", 1, "", "f1", "", {"飞信移动账号不能为空！"}},
    };
    const char* keys[] = {"taobaoid",    "enabledogonstart", "smsposx",    "phonenumber",
                          "fetionlocal", "fetionremote",     "smsplatform"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with only channel 2 stored and loaded, so the running channel before
        // the save is 2.
        ASSERT_TRUE(seed.ExecuteSql("DELETE FROM config", {}));
        ASSERT_TRUE(seed.WriteConfig("taobao", "smsplatform", "2"));
        app.InitConfig1();
        auto dialog = open();
        dialog->txtTaobaoID->setText(c.account);
        dialog->chkEnableDogOnStart->setChecked(true);
        dialog->radioPlatform[static_cast<std::size_t>(c.channel)]->setChecked(true);
        dialog->smsOption[0]->setChecked(true);
        dialog->txtPhoneNumber->setText(c.phone);
        dialog->txtFetionLocal->setText(c.fetionLocal);
        dialog->txtFetionRemote->setText(c.fetionRemote);

        dialog->cmdSave_Click();

        EXPECT_EQ(boxTexts(), c.boxes);
        Strings withRows;
        // After any failure, smsplatform must be the only one of these keys with a row.
        for (const char* key : keys)
            if (!stored(key).empty()) withRows.push_back(key);
        EXPECT_EQ(withRows, Strings{"smsplatform"});
        EXPECT_EQ(stored("smsplatform"), "2") << "the stored channel stays";
        EXPECT_EQ(view.channelFrame, 2) << "the main window's frames are not switched";
        EXPECT_EQ(app.settings().smsplatform, 2) << "forwarding keeps its channel";
        EXPECT_EQ(app.settings().taobaoid, "");
        // 125 is the running value when no smsposx row exists. The option picked in the dialog is
        // not applied.
        EXPECT_EQ(app.settings().SMSPosx, 125);
        EXPECT_EQ(app.monitoring(), 0) << "InitConfig2 does not run";
    }
}

// "参数设置成功!" only when everything was stored.
TEST_F(frmSetTest, AFailedWriteSaysWhatWasNotSaved) {
    auto dialog = open();
    dialog->txtTaobaoID->setText("shop1");
    dialog->radioPlatform[0]->setChecked(true);
    dialog->txtPhoneNumber->setText("13800000000");
    // An exclusive transaction on the second connection locks the database, so every write in the
    // save fails. The box lists the five settings that were not saved, followed by the database's
    // error code and text.
    ASSERT_TRUE(seed.ExecuteSql("BEGIN EXCLUSIVE", {}));
    dialog->cmdSave_Click();
    ASSERT_TRUE(seed.ExecuteSql("COMMIT", {}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "以下设置未能保存，仍按原设置运行：淘宝账号、启动即启用Pelmo监视、移动旺旺图标位置、"
              "手机账号、信息转发方式\n(5database is locked)");
    EXPECT_EQ(app.settings().taobaoid, "");
    EXPECT_EQ(stored("taobaoid"), "");

    // After COMMIT releases the lock, saving the same fields again succeeds.
    dialog->cmdSave_Click();
    EXPECT_EQ(host.boxes.back().text, "参数设置成功!");
    EXPECT_EQ(app.settings().taobaoid, "shop1");
}

TEST_F(frmSetTest, SuccessfulSaveStoresReloadsAndAppliesTheStartSwitch) {
    ASSERT_TRUE(seed.WriteConfig("taobao", "fetionlocal", "old-local"));
    auto dialog = open();
    EXPECT_EQ(dialog->txtFetionLocal->text(), "old-local");
    // A single space passes the empty-account check and is stored unchanged.
    dialog->txtTaobaoID->setText(" ");  // a blank account is an account
    dialog->chkEnableDogOnStart->setChecked(true);
    dialog->radioPlatform[1]->setChecked(true);
    dialog->txtFetionLocal->setText("13900000001");
    dialog->txtFetionRemote->setText("13900000002");

    dialog->cmdSave_Click();

    EXPECT_EQ(boxTexts(), Strings{"参数设置成功!"});
    EXPECT_EQ(stored("taobaoid"), " ");
    EXPECT_EQ(stored("smsplatform"), "1");
    // The row is written with this letter case, even though the lookup uses lowercase.
    EXPECT_EQ(storedSpelling("fetionlocal"), "fetionLocal");
    EXPECT_EQ(stored("fetionremote"), "13900000002");
    EXPECT_EQ(app.settings().fetionremote, "13900000002");
    EXPECT_EQ(view.channelFrame, 1);
    EXPECT_EQ(view.label(15), "13900000001") << "InitConfig1 refreshed the main window";
    EXPECT_EQ(app.monitoring(), 1) << "InitConfig2 switched monitoring on";
    EXPECT_EQ(dialog->txtFetionLocal->text(), "13900000001") << "the fields stay as they are";

    // Saving with the box cleared runs InitConfig2 again, which switches monitoring off.
    dialog->chkEnableDogOnStart->setChecked(false);
    dialog->cmdSave_Click();
    EXPECT_EQ(app.monitoring(), 0) << "a cleared box switches monitoring off";
}

TEST_F(frmSetTest, StoredQqChannelOpensTheHiddenQqOption) {
    ASSERT_TRUE(seed.WriteConfig("taobao", "smsplatform", "2"));
    ASSERT_TRUE(seed.WriteConfig("taobao", "taobaoid", "shop1"));
    app.InitConfig1();
    auto dialog = open();
    // Channel 2's radio is checked but hidden, and its frame is shown at channel 0's frame
    // position instead.
    EXPECT_TRUE(dialog->radioPlatform[2]->isChecked());
    EXPECT_TRUE(dialog->radioPlatform[2]->isHidden());
    EXPECT_FALSE(dialog->framePlatform[2]->isHidden());
    EXPECT_TRUE(dialog->framePlatform[0]->isHidden());
    EXPECT_EQ(dialog->framePlatform[2]->geometry().topLeft(),
              dialog->framePlatform[0]->geometry().topLeft());

    dialog->cmdSave_Click();
    // The save validates against the QQ channel, so an empty local QQ account fails.
    EXPECT_EQ(boxTexts(), Strings{"QQ本地账号不能为空！"});

    QTest::mouseClick(dialog->radioPlatform[0], Qt::LeftButton);
    EXPECT_TRUE(dialog->framePlatform[2]->isHidden());
    EXPECT_FALSE(dialog->framePlatform[0]->isHidden());
}

TEST_F(frmSetTest, OpensWithTheRunningSettings) {
    ASSERT_TRUE(seed.WriteConfig("taobao", "taobaoid", "shop1"));
    ASSERT_TRUE(seed.WriteConfig("taobao", "phonenumber", "13800000000"));
    // Option 0 is checked only for a stored 55, while 125 and 0 leave it unchecked. Frame 0 sits
    // at 720 by 2640 twips, converted to pixels for this dialog.
    for (int posx : {55, 125, 0}) {
        ASSERT_TRUE(seed.WriteConfig("taobao", "smsposx", std::int64_t{posx}));
        app.InitConfig1();
        auto dialog = open();
        EXPECT_EQ(dialog->txtTaobaoID->text(), "shop1");
        EXPECT_EQ(dialog->txtPhoneNumber->text(), "13800000000");
        EXPECT_EQ(dialog->smsOption[0]->isChecked(), posx == 55) << posx;
        EXPECT_FALSE(dialog->chkEnableDogOnStart->isChecked()) << "no stored value: as designed";
        EXPECT_FALSE(dialog->framePlatform[0]->isHidden());
        const QRect frame = dialog->framePlatform[0]->geometry();
        EXPECT_EQ(frame.topLeft(),
                  QPoint(twipsToPx(720, dialog.get()), twipsToPx(2640, dialog.get())));
    }
}

}  // namespace
}  // namespace pelmo::ui
