/*
 * Checks how readSettingValue sorts the stored text for a key into a Usable, Unusable or Missing
 * SettingValue, and how applySettingValue puts a read value into a store::Settings. The first test
 * runs a table of key and text pairs. The second walks store::allSettingKeys, applies a value to
 * each key that has a field, and checks which fields changed.
 */
#include <gtest/gtest.h>

#include "shell/SettingValue.h"
#include "store/SettingKeys.h"

namespace pelmo::shell {
namespace {

namespace keys = store::keys;

// How each kind of stored text reads for its key: the values the program can
// work with, and those it sets aside as missing.
TEST(SettingValueTest, EachKeyTakesOnlyValuesItCanWorkWith) {
    // Each row gives a key, the raw stored text, the state expected for it and, for a usable
    // number key, the number expected; other rows carry 0, which is never compared.
    struct Case {
        store::SettingKey key;
        const char* text;
        SettingValue::State state;
        // The minimum is written as -2147483647 - 1 because 2147483648 on its own does not fit in
        // int, so negating that literal would give a wider type.
        int number;
    } cases[] = {
        {keys::smsplatform, "0", SettingValue::Usable, 0},
        {keys::smsplatform, "2", SettingValue::Usable, 2},
        {keys::smsplatform, "3", SettingValue::Unusable, 0},
        {keys::smsplatform, "-1", SettingValue::Unusable, 0},
        {keys::smsplatform, "", SettingValue::Missing, 0},
        {keys::smsposx, "55", SettingValue::Usable, 55},
        {keys::smsposx, " 125 ", SettingValue::Usable, 125},
        {keys::smsposx, "90", SettingValue::Unusable, 0},
        {keys::longadlength, "1", SettingValue::Usable, 1},
        {keys::longadlength, "1000000", SettingValue::Usable, 1000000},
        {keys::longadlength, "0", SettingValue::Unusable, 0},
        {keys::longadlength, "99999999999", SettingValue::Unusable, 0},
        {keys::longadlength, "40字", SettingValue::Unusable, 0},
        {keys::writelog, "1", SettingValue::Usable, 1},
        {keys::writelog, "2", SettingValue::Unusable, 0},
        {keys::filterlongad, "1.0", SettingValue::Unusable, 0},
        {keys::enabledogonstart, "0", SettingValue::Usable, 0},
        {keys::newstyle2, "3", SettingValue::Usable, 3},
        {keys::newstyle2, "4", SettingValue::Unusable, 0},
        {store::counterKeys()[0].key, "2147483647", SettingValue::Usable, 2147483647},
        {store::counterKeys()[0].key, "-2147483648", SettingValue::Usable, -2147483647 - 1},
        {store::counterKeys()[0].key, "2147483648", SettingValue::Unusable, 0},
        // Text settings take any text, blanks included.
        {keys::taobaoid, " ", SettingValue::Usable, 0},
        {keys::phonenumber, "", SettingValue::Missing, 0},
    };
    // Each row is read on its own, and a failure prints key.written and the text so the row can be
    // found in the table.
    for (const auto& c : cases) {
        const SettingValue v = readSettingValue(c.key, c.text);
        EXPECT_EQ(v.state, c.state) << c.key.written << "=" << c.text;
        // Text keys such as taobaoid also carry 0, so number is compared only for usable number
        // keys.
        if (c.state == SettingValue::Usable && c.key.isNumber()) {
            EXPECT_EQ(v.number, c.number) << c.key.written << "=" << c.text;
        }
    }
}

// Loading walks the key table: every setting held in memory has a key that says
// where it goes, and its default is a usable value.
TEST(SettingValueTest, EverySettingInMemoryIsInTheKeyTable) {
    // All eight numeric fields start at -7, so a field that still holds -7 after the loop was left
    // alone by applySettingValue.
    store::Settings loaded;
    loaded.smsplatform = loaded.SMSPosx = loaded.filterlongad = loaded.longadlength =
        loaded.filterofflinemsg = loaded.writelog = loaded.notifyowner = loaded.replynotice = -7;
    int targets = 0;
    for (const store::SettingKey& key : store::allSettingKeys()) {
        // Keys with neither a text nor a number target have no field in Settings, so they are
        // skipped and not counted.
        if (!key.text && !key.number) continue;
        ++targets;
        // Number keys read "1" and text keys read "x"; for smsposx, "1" is not a usable position,
        // which is why SMSPosx is expected to keep -7 after the loop.
        const SettingValue value = readSettingValue(key, key.isNumber() ? "1" : "x");
        applySettingValue(loaded, key, value);
        // A number key's own default must read as Usable, so falling back to it never yields an
        // unusable value.
        if (key.isNumber() && !key.defaultValue.empty()) {
            EXPECT_EQ(readSettingValue(key, key.defaultValue).state, SettingValue::Usable)
                << key.written;
        }
    }
    // The 14 targets are the eight numeric fields and the six text fields checked below.
    EXPECT_EQ(targets, 14);
    for (int n :
         {loaded.smsplatform, loaded.filterlongad, loaded.longadlength, loaded.filterofflinemsg,
          loaded.writelog, loaded.notifyowner, loaded.replynotice}) {
        EXPECT_EQ(n, 1);
    }
    EXPECT_EQ(loaded.SMSPosx, -7) << "1 is no icon position";
    // Pointers let the loop read the fields of loaded directly, without copying each string into
    // the list.
    for (const std::string* s : {&loaded.taobaoid, &loaded.phonenumber, &loaded.fetionlocal,
                                 &loaded.fetionremote, &loaded.qqlocal, &loaded.qqremote}) {
        EXPECT_EQ(*s, "x");
    }
}

}  // namespace
}  // namespace pelmo::shell
