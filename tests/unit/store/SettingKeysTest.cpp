/*
 * Checks the setting-key tables: counterKeys lists twelve lowercase written keys whose group and
 * field member pointers cover the total, curmonth and today CounterGroups. Every key in
 * allSettingKeys must match its read spelling, ignoring case, and no two keys may share a written
 * name and property type.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "store/SettingKeys.h"

namespace pelmo::store {
namespace {

class SettingKeysTest : public ::testing::Test {};

// The loader and the writers spell keys differently; each pair must name one row.
TEST_F(SettingKeysTest, NameEveryCounterOnceAndConsistently) {
    auto counterKeys = store::counterKeys();
    ASSERT_EQ(counterKeys.size(), 12u);
    UsageCounters probe;
    std::int32_t n = 0;
    for (const auto& c : counterKeys) {
        EXPECT_EQ(platform::text::toLower(c.key.written), c.key.written);
        (probe.*c.group).*c.field = ++n;
    }
    // Numbering 1 to 12 in list order shows each field is hit once, and in column order.
    EXPECT_EQ(probe.total, (CounterGroup{1, 2, 3, 4}));
    EXPECT_EQ(probe.curmonth, (CounterGroup{5, 6, 7, 8}));
    EXPECT_EQ(probe.today, (CounterGroup{9, 10, 11, 12}));

    auto all = allSettingKeys();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(platform::text::equalsNoCase(all[i].written, all[i].read)) << all[i].written;
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_FALSE(platform::text::equalsNoCase(all[i].written, all[j].written) &&
                         all[i].propertyType == all[j].propertyType)
                << all[i].written;
        }
    }
}

}  // namespace
}  // namespace pelmo::store
