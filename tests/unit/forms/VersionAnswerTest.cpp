#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AllocationProbe.h"
#include "ui/forms/AnswerCharset.h"
#include "ui/forms/VersionCompare.h"

namespace pelmo::forms {
namespace {

constexpr OwnVersion kOwn{1, 0, 5};
const std::string kLatest = "当前已经是最新版本。";
std::string newer(const std::string& v) { return "发现新版本" + v + ",请及时更新！"; }

TEST(VersionAnswerTest, ProperVersionsAreJudgedAgainstTheOwnOne) {
    struct Case {
        const char* text;
        bool newer;
        const char* version;
    };
    const Case cases[] = {
        {"ver:1.0.6", true, "1.0.6"},
        {"ver:1.1.0", true, "1.1.0"},
        {"ver:2.0.0", true, "2.0.0"},
        {"ver:1.0.5", false, "1.0.5"},
        {"ver:0.9.9", false, "0.9.9"},
        {"ver:2", true, "2"},  // the major number decides first
        {"ver:0", false, "0"},
        {"ver:1.0", true, "1.0"},  // the revision is needed and missing
        {"ver:1", true, "1"},
        {"ver:1.0.5.9", false, "1.0.5.9"},  // a fourth part is ignored
        {"ver:1.0.4:extra", false, "1.0.4"},
        {"ver:40000.0.0", true, "40000.0.0"},  // beyond 16 bits counts as newer
        {"ver:1.0.32768", true, "1.0.32768"},
        {"ver:0.99999.0", false, "0.99999.0"},  // decided before the big part is needed
        {"ver: 1.0.5\r\n", false, "1.0.5"},
        {"version page\r\nver:1.0.6\r\nthanks", true, "1.0.6"},
    };
    for (const auto& c : cases) {
        const auto verdict = EvaluateVersionText(c.text, kOwn);
        ASSERT_TRUE(verdict) << c.text;
        EXPECT_EQ(verdict->newer, c.newer) << c.text;
        EXPECT_EQ(verdict->version, c.version) << c.text;
    }
}

TEST(VersionAnswerTest, AnythingButNumbersAndDotsIsNoAnswer) {
    const char* texts[] = {
        "Server: nginx", "HTTP/1.1 502 Bad Gateway\r\nServer: nginx/1.18.0\r\n",
        "ver:",          "ver:   ",
        "ver:1.x.0",     "ver:1.-1.9",
        "ver:-1.0.0",    "ver:+2.0.0",
        "ver:1..0",      "ver:.1.0",
        "ver:1.0.",      "ver:1.0.6beta",
        "ver:1 0 6",
        "ver:１.０.６",  // full-width digits
        "ver:<script>",
    };
    for (const char* text : texts) {
        EXPECT_EQ(EvaluateVersionText(text, kOwn), std::nullopt) << text;
        const auto judged = JudgeVersionText(text, kOwn);
        EXPECT_FALSE(judged.line) << text;
    }
}

TEST(VersionAnswerTest, ReplyPagesAreJudgedOnTheirRenderedText) {
    struct Case {
        const char* html;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"<html><body>ver:1.0.6</body></html>", newer("1.0.6")},
        {"<html><body>ver:1.0.5</body></html>", kLatest},
        {"<html><body><p>ver:0.9</p></body></html>", kLatest},
        {"plain ver:1.0.6", newer("1.0.6")},
        {"<b>ver:</b>1.0.6", newer("1.0.6")},
        {"version page<br>ver:1.0.6<br>thanks", newer("1.0.6")},
        {"ver:&#49;.0.&#x36;", newer("1.0.6")},
        {"<html><body>norecord ver:1.0.6</body></html>", std::nullopt},
        {"<p>norecord</p><p>ver:1.0.6</p>", std::nullopt},
        {"<html><body><p>nothing here</p></body></html>", std::nullopt},
        {"<html><body>VER:1.0.6</body></html>", std::nullopt},  // case-sensitive
        {"<script>var x = 'ver:9.9.9';</script>ok", std::nullopt},
        {"<style>p{}</style><!-- ver:9 -->ok", std::nullopt},
        {"<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad "
         "Gateway</h1></center><hr><center>Server: nginx</center></body></html>",
         std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(JudgeVersionAnswer(c.html, kOwn), c.line) << c.html;
}

// What anyone on the network path may answer: markup that is costly to read by hand
// ("<" not followed by a letter, a script never closed, "&" without ";", deep
// nesting), from 64 KB to 1 MB. Each is read whole and quickly; what lies beyond the
// limit is not judged.
TEST(VersionAnswerTest, HostileAnswersAreReadInOnePass) {
    const auto filled = [](std::string head, const std::string& unit, std::size_t size) {
        while (head.size() < size) head += unit;
        return head;
    };
    const std::string version = "<p>ver:1.0.6</p>";
    const char* units[] = {"< ",    "<<>",      "&a",  "&#", "<script>x</script>",
                           "<div>", "<div><b>", "<!-", "</"};
    for (const std::size_t size :
         {std::size_t{64} << 10, std::size_t{256} << 10, std::size_t{1} << 20}) {
        for (const char* unit : units) {
            // A far ">" or ";" is what a hand-made reader searched for again and again.
            EXPECT_EQ(JudgeVersionAnswer(filled(version, unit, size) + ">;", kOwn), newer("1.0.6"))
                << unit << " x " << size;
        }
        EXPECT_EQ(JudgeVersionAnswer(filled(version + "<script>", "a<b ", size), kOwn),
                  newer("1.0.6"))
            << "script x " << size;
        EXPECT_EQ(JudgeVersionAnswer(filled("<script>", "a<b ", size) + version, kOwn),
                  std::nullopt)
            << "the script runs to the end";
    }
    const std::string beyond = filled("", " ", kVersionAnswerLimit) + version;
    EXPECT_EQ(JudgeVersionAnswer(beyond, kOwn), std::nullopt) << "past the limit";
    EXPECT_EQ(JudgeVersionAnswer(beyond.substr(version.size()), kOwn), newer("1.0.6"));
}

// Formatting elements left open and closed again by every other tag: the parser
// copies each open one after every such tag. An answer of this shape took 5.5 GB
// at 64 KB; now it is judged on what the parser can read within a few MB, the
// same at any length, and its first version still counts.
TEST(VersionAnswerTest, MisnestedFormattingCostsAFewMegabytesAtAnyLength) {
    const auto misnested = [](const std::string& unit, std::size_t size) {
        std::string page = "<p>ver:1.0.6</p>";
        for (int n = 0; page.size() < size; ++n) {
            std::string u = unit;
            for (std::size_t at; (at = u.find('N')) != std::string::npos;)
                u.replace(at, 1, std::to_string(n));
            page += u;
        }
        return page;
    };
    const std::string long_value(900, 'v');
    const std::string units[] = {
        "<b id=N><p>x",                         // the answer seen
        "<b><p>x",                              // alike: the parser keeps three
        "<p><font color=N><i class=N>x",        // two kinds, each open
        "<a href='N'><div>x</a>",               // closed again out of order
        "<b title='" + long_value + "N'><p>x",  // large attributes copied
        "<b id=N title='>'><p>x<!--</b>-->",    // an end tag hidden in a comment
        "<table><td><b id=N><p>x",              // inside cells (markers)
    };
    for (const auto& unit : units) {
        for (const std::size_t size :
             {std::size_t{8} << 10, std::size_t{64} << 10, std::size_t{1} << 20}) {
            const std::string page = misnested(unit, size);
            std::optional<std::string> line;
            const std::size_t bytes =
                testing::allocatedBytes([&] { line = JudgeVersionAnswer(page, kOwn); });
            EXPECT_EQ(line, newer("1.0.6")) << unit << " x " << size;
            EXPECT_LT(bytes, std::size_t{24} << 20) << unit << " x " << size;
        }
    }
}

// The charset the header names wins over the page's own; a name the program does
// not know, or none, leaves the system's code page (0).
TEST(VersionAnswerTest, TheAnswersCodePageComesFromTheHeaderThenThePage) {
    struct Case {
        const char* contentType;
        std::string body;
        unsigned codePage;
    };
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    const Case cases[] = {
        {"text/html; charset=UTF-8", "", 65001},
        {"text/html; Charset=\"gb2312\"", meta + "utf-8\">", 936},
        {"text/html;charset=GB18030", "", 936},
        {"text/html", meta + "big5\">", 950},
        {"text/html", "<meta charset='ISO-8859-1'>", 1252},
        {"text/html; charset=klingon", meta + "gbk\">", 936},
        {"text/html", std::string(2048, ' ') + meta + "utf-8\">", 0},  // past the page's head
        {"text/html; charset=", "", 0},
        {"", "", 0},
        {"charset=", "charset=", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerCodePage(c.contentType, c.body), c.codePage) << c.contentType << c.body;
}

// A page as a web site answers, with its links and formatting closed again, is read
// whole.
TEST(VersionAnswerTest, AnOrdinaryPageIsReadWhole) {
    std::string page = "<html><head><title>Pelmo</title></head><body>";
    for (int n = 0; n < 30; ++n)
        page += "<p><a href='/news/" + std::to_string(n) + "'><b>新闻</b> <i>" + std::to_string(n) +
                "</i></a></p>";
    page += "<p><font color=red>ver:1.0.6</font></p></body></html>";
    ASSERT_LT(page.size(), kVersionAnswerLimit);
    EXPECT_EQ(JudgeVersionAnswer(page, kOwn), newer("1.0.6"));
}

}  // namespace
}  // namespace pelmo::forms
