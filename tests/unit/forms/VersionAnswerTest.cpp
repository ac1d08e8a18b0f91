#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "html/HtmlPage.h"
#include "ui/forms/PageText.h"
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

TEST(VersionAnswerTest, ReplyPagesGiveAtMostOneLine) {
    struct Case {
        const char* html;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"<html><body>ver:1.0.6</body></html>", newer("1.0.6")},
        {"<html><body>ver:1.0.5</body></html>", kLatest},
        {"<html><body><p>ver:0.9</p></body></html>", kLatest},
        {"<html><body>norecord ver:1.0.6</body></html>", std::nullopt},
        {"<html><body><p>nothing here</p></body></html>", std::nullopt},
        {"<html><body>VER:1.0.6</body></html>", std::nullopt},  // case-sensitive
        {"<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad "
         "Gateway</h1></center><hr><center>Server: nginx</center></body></html>",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The page walk over a parsed page and the rendered text of the raw page
        // (what pelmo.exe judges) agree.
        const auto page = html::HtmlPage::fromString(c.html);
        EXPECT_EQ(JudgeVersionPage(*page->document(), kOwn), c.line) << c.html;
        EXPECT_EQ(JudgeVersionText(PageText(c.html), kOwn).line, c.line) << c.html;
    }
}

TEST(PageTextTest, RendersTheTextOfAPage) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"plain ver:1.0.6", "plain ver:1.0.6"},
        {"<b>ver:</b>1.0.6", "ver:1.0.6"},
        {"a<br>b<p>c</p>", "a\nb\nc\n"},
        {"<script>var x = 'ver:9.9.9';</script>ok", "ok"},
        {"<style>p{}</style><!-- ver:9 -->ok", "ok"},
        {"&lt;ver:&gt; &amp; &#49;&#x2E;0 &nbsp;&unknown;", "<ver:> & 1.0  &unknown;"},
        {"&#20013;", "中"},
        {"1 < 2 and <3", "1 < 2 and <3"},
        {"<unclosed", "<unclosed"},
    };
    for (const auto& c : cases) EXPECT_EQ(PageText(c.html), c.text) << c.html;
}

}  // namespace
}  // namespace pelmo::forms
