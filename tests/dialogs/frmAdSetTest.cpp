/*
 * Tests the advertisement-filter dialog. Saving checks the long-message length only when the long
 * filter is checked, and a failed check leaves both the stored rows and the running settings
 * untouched. The dialog opens showing the running filter values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DialogFixture.h"
#include "ui/dialogs/frmAdSet.h"

namespace pelmo::ui {
namespace {

using Strings = std::vector<std::string>;

class frmAdSetTest : public testing::DialogFixture {
  protected:
    std::unique_ptr<frmAdSet> open() {
        auto dialog = std::make_unique<frmAdSet>(env());
        // Turning off delete-on-close leaves the unique_ptr as the dialog's only owner.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        return dialog;
    }
};

// The length is checked only with the long filter on; a failed check changes
// nothing, neither stored nor running.
TEST_F(frmAdSetTest, SaveChecksTheLengthOnlyWithTheLongFilterOn) {
    struct Case {
        bool longFilter;
        const char* length;
        Strings boxes;
        const char* storedLength;  // "" for no row
        int runningLength;
    };
    // With the filter on, "20" asks for a number above 20 and "21" is accepted. With it off, "5"
    // is stored as given, while "abc" or an empty field saves both switches but leaves the length
    // unstored and running at 100.
    const Case cases[] = {
        {true, "20", {"过滤信息长度请填入大于20的数字！"}, "", 100},
        {true, "21", {}, "21", 21},
        {true, "", {"过滤信息长度请填入数字！"}, "", 100},
        {true, "abc", {"过滤信息长度请填入数字！"}, "", 100},
        {false, "5", {}, "5", 5},
        {false, "abc", {}, "", 100},
        {false, "", {}, "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.longFilter ? "on, " : "off, ") + c.length);
        // Each case starts from running values 0, 0 and 100 and an empty config table, so every
        // stored row comes from this one save.
        shell::SettingsChange reset;
        reset.entries = {{store::keys::filterlongad, "0"},
                         {store::keys::filterofflinemsg, "0"},
                         {store::keys::longadlength, "100"}};
        ASSERT_TRUE(app.changeSettings(reset).ok());
        ASSERT_TRUE(seed.ExecuteSql("DELETE FROM config", {}));
        host.boxes.clear();
        auto dialog = open();
        dialog->chkLongAd->setChecked(c.longFilter);
        dialog->chkOfflineMsg->setChecked(true);
        dialog->txtLongAdLength->setText(c.length);

        dialog->cmdSave_Click();

        EXPECT_EQ(boxTexts(), c.boxes);
        const bool saved = c.boxes.empty();
        EXPECT_EQ(stored("filterlongad"), saved ? (c.longFilter ? "1" : "0") : "");
        if (saved) {
            // The row is written with this letter case, and the lowercase lookup in stored() still
            // finds it.
            EXPECT_EQ(storedSpelling("filterlongad"), "FilterLongAd");
        }
        EXPECT_EQ(stored("filterofflinemsg"), saved ? "1" : "");
        EXPECT_EQ(app.settings().filterlongad, saved && c.longFilter ? 1 : 0);
        EXPECT_EQ(app.settings().filterofflinemsg, saved ? 1 : 0);
        EXPECT_EQ(stored("longadlength"), c.storedLength);
        EXPECT_EQ(app.settings().longadlength, c.runningLength);
    }
}

TEST_F(frmAdSetTest, OpensWithTheRunningFilters) {
    auto plain = open();
    EXPECT_FALSE(plain->chkLongAd->isChecked());
    EXPECT_EQ(plain->txtLongAdLength->text(), "100");

    // The form values are long filter, offline filter and length, matching the three fields
    // asserted below.
    ASSERT_TRUE(app.saveAdFilterForm({true, true, "64"}).ok());
    auto dialog = open();
    EXPECT_TRUE(dialog->chkLongAd->isChecked());
    EXPECT_TRUE(dialog->chkOfflineMsg->isChecked());
    EXPECT_EQ(dialog->txtLongAdLength->text(), "64");
}

}  // namespace
}  // namespace pelmo::ui
