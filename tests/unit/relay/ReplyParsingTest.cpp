/*
 * Table tests for the parsing helpers the intake uses. ParseSmsReply and ParseFetionReply split
 * one message into chat number text, an optional int32 number and a body. IsOwnerSmsSender and
 * IsOwnerFetionHeader decide whether the phone sent it. SplitFetionEntries, CutFetionEntry and
 * IsFetionHeaderLine cut a Fetion history into entries. Each case calls one function directly,
 * with no fixture or desktop.
 */
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "relay/ReplyParsing.h"

namespace pelmo::relay {
namespace {

using ::testing::ElementsAre;
using namespace std::string_literals;

// isReply false means the parser returns nothing, and the other fields are then unused. number is
// empty when the digits do not fit int32, as with 99999999999, which is larger than 2147483647.
struct ReplyCase {
    std::string input;
    bool isReply;
    std::string numberText;
    std::optional<std::int32_t> number;
    std::string text;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class SmsReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SmsReplyTest, FollowsTheSmsConvention) {
    const ReplyCase& c = GetParam();
    auto reply = ParseSmsReply(c.input);
    // The ASSERT stops a case whose presence differs, so the fields are compared only for a parsed
    // reply.
    ASSERT_EQ(reply.has_value(), c.isReply);
    if (!reply) return;
    EXPECT_EQ(reply->numberText, c.numberText);
    EXPECT_EQ(reply->number, c.number);
    EXPECT_EQ(reply->text, c.text);
}

// SMS rows: only the text after the first ")" is read, so "a)b)3#ok" fails on "b)3". The forward
// "(回复0#内容)buyer1:hi" leaves "buyer1:hi", which has no "#". A NUL before "#" spoils the number,
// while a NUL in the body is kept; the s suffix keeps embedded NULs in the literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmsReplyTest,
    ::testing::Values(ReplyCase{"3#ok", true, "3", 3, "ok"},
                      ReplyCase{"x)3#ok", true, "3", 3, "ok"},
                      ReplyCase{"a)b)3#ok", false, "", {}, ""},  // index after the FIRST ")"
                      // Only the first "#" splits.
                      ReplyCase{"3#ok#more", true, "3", 3, "ok#more"},
                      ReplyCase{"0#订单#12345已发", true, "0", 0, "订单#12345已发"},
                      ReplyCase{" 12 #ok", true, "12", 12, "ok"},
                      ReplyCase{"ok", false, "", {}, ""}, ReplyCase{"x#ok", false, "", {}, ""},
                      ReplyCase{"#", false, "", {}, ""}, ReplyCase{"x)#", false, "", {}, ""},
                      ReplyCase{"0#", true, "0", 0, ""}, ReplyCase{"0##", true, "0", 0, "#"},
                      // A number that fits no chat is still a number: it names no chat.
                      ReplyCase{"99999999999#a", true, "99999999999", std::nullopt, "a"},
                      ReplyCase{"(回复0#内容)buyer1:hi", false, "", {}, ""},
                      ReplyCase{"1#line1\r\nline2\n", true, "1", 1, "line1\r\nline2\n"},
                      ReplyCase{"1#a\0b"s, true, "1", 1, "a\0b"s},
                      ReplyCase{"1\0#a"s, false, "", {}, ""}));

class FetionReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FetionReplyTest, FollowsTheFetionConvention) {
    const ReplyCase& c = GetParam();
    auto reply = ParseFetionReply(c.input);
    ASSERT_EQ(reply.has_value(), c.isReply);
    if (!reply) return;
    EXPECT_EQ(reply->numberText, c.numberText);
    EXPECT_EQ(reply->number, c.number);
    EXPECT_EQ(reply->text, c.text);
}

// Fetion rows take no ")" prefix, so "x)3#ok" is no reply, and a time like "9:30" without "#" is
// no reply either.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetionReplyTest,
    ::testing::Values(ReplyCase{"3#ok", true, "3", 3, "ok"},
                      // No chat number: no reply (not a reply to chat 0).
                      ReplyCase{"x#ok", false, "", {}, ""}, ReplyCase{"x)3#ok", false, "", {}, ""},
                      ReplyCase{"明天 9:30", false, "", {}, ""},
                      ReplyCase{"3#ok#more", true, "3", 3, "ok#more"},
                      ReplyCase{"#ok", false, "", {}, ""}, ReplyCase{"ok", false, "", {}, ""},
                      ReplyCase{"#", false, "", {}, ""}, ReplyCase{"0#", true, "0", 0, ""},
                      ReplyCase{"99999999999#a", true, "99999999999", std::nullopt, "a"},
                      ReplyCase{"2#a\r\nb", true, "2", 2, "a\r\nb"}));

// Spaces around the sender, a leading 86 or +86, and spaces or dashes in the configured number are
// tolerated. Any other extra character or digit is rejected, and an empty configured number
// matches no one.
TEST(OwnerRecognitionTest, OnlyTheOwnersNumberIsTheOwner) {
    EXPECT_TRUE(IsOwnerSmsSender("13800000000", "13800000000"));
    EXPECT_TRUE(IsOwnerSmsSender("+8613800000000", "13800000000"));
    EXPECT_TRUE(IsOwnerSmsSender("8613800000000", "13800000000"));
    EXPECT_TRUE(IsOwnerSmsSender("13800000000", "+86 138-0000-0000"));
    EXPECT_TRUE(IsOwnerSmsSender(" 13800000000 ", "13800000000"));
    // Holding the digits is not being the owner.
    EXPECT_FALSE(IsOwnerSmsSender("手机13800000000", "13800000000"));
    EXPECT_FALSE(IsOwnerSmsSender("138000000001", "13800000000"));
    EXPECT_FALSE(IsOwnerSmsSender("9913800000000", "13800000000"));
    EXPECT_FALSE(IsOwnerSmsSender("shop1", "13800000000"));
    EXPECT_FALSE(IsOwnerSmsSender("shop1", ""));
    EXPECT_FALSE(IsOwnerSmsSender("", ""));
}

// The owner's header is the remote account in any letter case, one space, then a time, optionally
// with a date and optionally bracketed. It is refused when the text before the time is the local
// account, when the remote account is empty, or when remote and local are equal ignoring case.
TEST(OwnerRecognitionTest, FetionHeaderIsTheWholeAccountThenTheTime) {
    struct Case {
        const char* header;
        const char* remote;
        const char* local;
        bool owner;
    } cases[] = {
        {"phoneacct 14:03:22\r\n", "PhoneAcct", "me", true},
        {"Shop (2010-05-01 14:03:22)\r\n", "shop", "me", true},
        {"Shop 2010/5/1 14:03\r\n", "shop", "", true},
        {"phoneacct2 14:03:22\r\n", "phoneacct", "me", false},
        {"local 14:03:22\r\n", "phoneacct", "local", false},
        // The local account "Shop PC" starts with the phone's "Shop": its entries are ours.
        {"Shop PC 14:03:22\r\n", "Shop", "Shop PC", false},
        // A bare number is no date: "abc 1" is an account of its own, known or not.
        {"abc 1 14:03:22\r\n", "abc", "abc 1", false},
        {"abc 1 14:03:22\r\n", "abc", "", false},
        {"abc 2010-5-1 14:03:22\r\n", "abc", "abc 2010-5-1", false},
        {"Shop 2#refund\r\n", "Shop", "me", false},
        {"Shop 14:03:22\r\n", "", "me", false},
        {" 14:03:22\r\n", "", "", false},
        // One account for both: nobody can be told for the phone.
        {"Shop 14:03:22\r\n", "Shop", "shop", false},
        {"Shop  14:03:22\r\n", "Shop", "me", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOwnerFetionHeader(c.header, c.remote, c.local), c.owner)
            << c.header << " / " << c.remote << " / " << c.local;
    }
}

struct SplitCase {
    std::string name;
    std::string input;
    std::vector<std::string> entries;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class FetionSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Accounts whose lines may start an entry; a line starting with any other name stays in the
// entry's body.
const std::vector<std::string> kAccounts{"me", "phone"};

TEST_P(FetionSplitTest, CutsAtHeaderLines) {
    EXPECT_EQ(SplitFetionEntries(GetParam().input, kAccounts), GetParam().entries);
}

// A new entry starts only at a known account's header line closed by CR LF. An unclosed header at
// the end stays in the entry before it, reply lines containing times do not split, input without
// any break is one entry, and empty input gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetionSplitTest,
    ::testing::Values(
        SplitCase{"one entry", "phone 14:03:22\r\n0#ok\r\n", {"phone 14:03:22\r\n0#ok\r\n"}},
        SplitCase{"two entries",
                  "phone 14:03:22\r\n0#a\r\nphone 14:03:23\r\n1#b\r\n",
                  {"phone 14:03:22\r\n0#a\r\n", "phone 14:03:23\r\n1#b\r\n"}},
        SplitCase{
            "dated header and multi-line body",
            "me 2010-5-6 14:03:22\r\n(回复0#内容)b:x\r\nsee you at 9\r\nphone 9:05\r\n0#y\r\n",
            {"me 2010-5-6 14:03:22\r\n(回复0#内容)b:x\r\nsee you at 9\r\n",
             "phone 9:05\r\n0#y\r\n"}},
        SplitCase{"body lines that only look a bit like headers",
                  "phone 14:03\r\nok 3\r\nat 1:5\r\n\r\n",
                  {"phone 14:03\r\nok 3\r\nat 1:5\r\n\r\n"}},
        SplitCase{"a header without its CR LF yet stays in the entry",
                  "phone 14:03\r\n0#a\r\nphone 14:04",
                  {"phone 14:03\r\n0#a\r\nphone 14:04"}},
        SplitCase{"reply lines with a time are no headers",
                  "phone 14:03\r\n0#明天 9:30\r\n营业时间 9:00-22:00\r\nok 10:00\r\n",
                  {"phone 14:03\r\n0#明天 9:30\r\n营业时间 9:00-22:00\r\nok 10:00\r\n"}},
        SplitCase{"times in brackets, ASCII and full-width",
                  "me (14:03:22)\r\n(回复0#内容)b:x\r\nphone (14:03:23)\r\n0#y\r\n"
                  "phone （14:03:24）：\r\n1#z\r\nphone (ok 14:05)\r\n",
                  {"me (14:03:22)\r\n(回复0#内容)b:x\r\n", "phone (14:03:23)\r\n0#y\r\n",
                   "phone （14:03:24）：\r\n1#z\r\nphone (ok 14:05)\r\n"}},
        SplitCase{"no line break", "abc", {"abc"}}, SplitCase{"empty", "", {}}));

// Accounts containing a space are matched whole, and in any letter case: "my shop" still starts an
// entry.
TEST(FetionSplitTest, AnAccountWithASpaceStillSplits) {
    const std::vector<std::string> accounts{"My Shop", "13800138000"};
    EXPECT_THAT(
        SplitFetionEntries("My Shop 14:03\r\n(回复0#内容)b:x\r\n13800138000 14:04\r\n0#y\r\n"
                           "my shop 14:05\r\nz\r\n",
                           accounts),
        ElementsAre("My Shop 14:03\r\n(回复0#内容)b:x\r\n", "13800138000 14:04\r\n0#y\r\n",
                    "my shop 14:05\r\nz\r\n"));
}

TEST(FetionEntryTest, CutsHeaderAndBodyByCharacters) {
    // The header keeps its CR LF, and the body drops the trailing one.
    auto e = CutFetionEntry("phone 14:03\r\n0#好的\r\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->header, "phone 14:03\r\n");
    EXPECT_EQ(e->body, "0#好的");

    // First line with CR LF and an empty body closed by CR LF.
    e = CutFetionEntry("phone 14:03\r\n\r\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->body, "");

    // Too short to hold a first line with CR LF and two more characters: nothing.
    EXPECT_FALSE(CutFetionEntry("phone 14:03\r\n"));
    EXPECT_FALSE(CutFetionEntry("phone 14:03\r\nx"));
    EXPECT_FALSE(CutFetionEntry("ab"));
    EXPECT_FALSE(CutFetionEntry(""));
}

TEST(HeaderLineTest, ConfiguredAccountThenDateOrTime) {
    // The line is given without its CR LF, and the empty account in the list never makes "
    // 14:03:22" a header. Exactly one space must follow the account, and minutes need two digits,
    // so "14:3" fails.
    const std::vector<std::string> accounts{"13800000000", "张三(138)", "phone", ""};
    EXPECT_TRUE(IsFetionHeaderLine("13800000000 14:03:22", accounts));
    EXPECT_TRUE(IsFetionHeaderLine("张三(138) 2010/05/06 4:03", accounts));
    EXPECT_TRUE(IsFetionHeaderLine("PHONE 14:03", accounts));
    EXPECT_FALSE(IsFetionHeaderLine(" 14:03:22", accounts));
    EXPECT_FALSE(IsFetionHeaderLine("phone  14:03", accounts));
    EXPECT_FALSE(IsFetionHeaderLine("phone 14:3", accounts));
    EXPECT_FALSE(IsFetionHeaderLine("0#see you 14:03", accounts));
    EXPECT_FALSE(IsFetionHeaderLine("明天 9:30", accounts));
    EXPECT_FALSE(IsFetionHeaderLine("stranger 14:03", accounts));
    EXPECT_FALSE(IsFetionHeaderLine("phone", accounts));
}

}  // namespace
}  // namespace pelmo::relay
