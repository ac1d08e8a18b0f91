#include <gtest/gtest.h>

#include <string>

#include "relay/AdFilter.h"

namespace pelmo::relay {
namespace {

struct NoticeCase {
    std::string notice;
    bool advertising;
};

class OfflineNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(OfflineNoticeTest, NeedsSystemNoticeAndQuotedNameWithOfflineText) {
    EXPECT_EQ(IsOfflineNoticeAd(GetParam().notice, "tb-buyer1"), GetParam().advertising);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineNoticeTest,
    ::testing::Values(NoticeCase{"系统消息：\"tb-buyer1\"当前不在线，对方上线后将收到您的消息。",
                                 true},
                      NoticeCase{"系统消息：\"tb-buyer1\"离线或者隐身", true},
                      NoticeCase{"\"tb-buyer1\"当前不在线", false},            // no "系统消息"
                      NoticeCase{"系统消息：“tb-buyer1”当前不在线", false},    // curly quotes
                      NoticeCase{"系统消息：\"TB-BUYER1\"当前不在线", false},  // case-sensitive
                      NoticeCase{"系统消息：\"tb-buyer1\" 当前不在线", false},
                      NoticeCase{"", false}));

TEST(LongMessageTest, StrictlyLongerThanTheThresholdInUtf16Units) {
    store::Settings s;
    s.filterlongad = 1;
    s.longadlength = 100;
    EXPECT_FALSE(IsLongMessageAd(std::string(100, 'a'), s));
    EXPECT_TRUE(IsLongMessageAd(std::string(101, 'a'), s));
    // 50 characters outside the BMP are 100 UTF-16 units.
    std::string wide;
    for (int i = 0; i < 50; ++i) wide += "😀";
    EXPECT_FALSE(IsLongMessageAd(wide, s));
    EXPECT_TRUE(IsLongMessageAd(wide + "a", s));
    // 100 CJK characters: 300 bytes but 100 units.
    std::string cjk;
    for (int i = 0; i < 100; ++i) cjk += "好";
    EXPECT_FALSE(IsLongMessageAd(cjk, s));
}

TEST(LongMessageTest, OnOnlyAtExactlyOne) {
    store::Settings s;
    s.longadlength = 1;
    for (int value : {0, 2, -1}) {
        s.filterlongad = value;
        EXPECT_FALSE(IsLongMessageAd("long enough", s)) << value;
    }
    s.filterofflinemsg = 2;
    EXPECT_FALSE(OfflineFilterOn(s));
    s.filterofflinemsg = 1;
    EXPECT_TRUE(OfflineFilterOn(s));
}

}  // namespace
}  // namespace pelmo::relay
