/*
 * Tests how a chat page is read. The walk starts at the content container's last child and finds
 * the newest message element, ParseMessageElement fills a ChatMessage from it, and a glance
 * compares a page's element count with a kept mark. PageWalkTest loads markup from a string or a
 * fixture file and joins the walk and the parse in newest(), which folds every failure into
 * nullopt. The count test uses a document that counts its element-count calls. It checks that the
 * glance and the read that follows ask the page only once between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "PageMarkup.h"
#include "html/HtmlPage.h"
#include "relay/PageReading.h"
#include "simulation/desktop/SimDesktop.h"
#include "support/FakeHost.h"

namespace pelmo::relay {
namespace {

using platform::HtmlNodePtr;
using winaccess::ChatMessage;

std::string message(const std::string& sender, const std::string& time, const std::string& text,
                    const std::string& id) {
    return test::messageMarkup(sender, time, text, id);
}

std::string page(const std::string& content) { return test::chatPageMarkup(content); }

class PageWalkTest : public ::testing::Test {
  protected:
    void load(const std::string& html) { page_ = html::HtmlPage::fromString(html); }
    void loadFile(const std::string& name) {
        page_ = html::HtmlPage::fromFile(std::string(PELMO_FIXTURES_DIR) + "/pages/" + name);
        ASSERT_TRUE(page_);
    }
    // With no "content" element this returns nullptr, and the search reports that as a failed
    // walk.
    HtmlNodePtr contentEnd() {
        HtmlNodePtr content = page_->document()->getElementById("content");
        return content ? content->lastChild() : nullptr;
    }
    // The newest message of the page, or nullopt when the walk or the parse fails.
    std::optional<ChatMessage> newest(bool withDate = true) {
        HtmlNodePtr element = FindLastMessageElement(contentEnd());
        if (!element) return std::nullopt;
        ChatMessage m;
        // With withDate, the clock read from between the parentheses gets a date and a space in
        // front. For example, "(14:05:01)" gives "2010-5-6 14:05:01", while false gives
        // "14:05:01".
        if (!ParseMessageElement(*element, withDate, host, m)) return std::nullopt;
        return m;
    }

    testing::FakeHost host;
    std::unique_ptr<html::HtmlPage> page_;
};

TEST_F(PageWalkTest, RecordedChatPageGivesItsNewestMessagePastTheSystemNotice) {
    loadFile("chat-page.html");
    auto m = newest();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->sender, "tb-buyer1");
    EXPECT_EQ(m->sentAt, "2010-5-6 14:05:01");
    EXPECT_EQ(m->msgText, "好的，今天能发货吗");  // the content's LAST child, after the face image
    EXPECT_EQ(m->msgId, "1290409501120003");
    EXPECT_EQ(newest(false)->sentAt, "14:05:01");
}

// The search keeps two outcomes apart. A page holding only non-message elements has no message and
// no failure. A trailing text node, or a null start, makes the walk fail.
TEST_F(PageWalkTest, SearchTellsNoMessageFromABrokenWalk) {
    load(page("<div class=\"sysnotice\">x</div>"));
    auto none = SearchLastMessageElement(contentEnd());
    EXPECT_FALSE(none.element);
    EXPECT_FALSE(none.failed);

    load(page(message("a", "(1:00)", "t", "1") + "stray text"));
    auto broken = SearchLastMessageElement(contentEnd());
    EXPECT_FALSE(broken.element);
    EXPECT_TRUE(broken.failed);

    EXPECT_TRUE(SearchLastMessageElement(nullptr).failed);
}

struct BadPage {
    std::string name;
    std::string html;
};

// gtest uses this to print a failing case by its name instead of its bytes.
void PrintTo(const BadPage& c, std::ostream* os) { *os << c.name; }

class UnreadablePageTest : public PageWalkTest, public ::testing::WithParamInterface<BadPage> {};

TEST_P(UnreadablePageTest, GivesNoMessage) {
    load(GetParam().html);
    EXPECT_FALSE(newest());
}

// The time must start with "(" and contain ")". The message needs a msgid on the last child of its
// content, and that last child must be an element, not text.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadablePageTest,
    ::testing::Values(
        BadPage{"no content container", "<html><body><div id=\"other\"></div></body></html>"},
        BadPage{"empty container", page("")}, BadPage{"only a notice", page("<div>notice</div>")},
        BadPage{"text node last", page(message("a", "(1:00)", "t", "1") + "tail")},
        BadPage{"time without paren", page(message("a", "(14:05:01", "t", "1"))},
        BadPage{"time with paren first", page(message("a", ")14:05:01", "t", "1"))},
        BadPage{"empty time", page(message("a", "", "t", "1"))},
        BadPage{"no msgid", page("<div id=\"msgelement\"><span id=\"msgtime\">(1:00)</span>"
                                 "<div id=\"msgcontent\"><div>t</div></div></div>")},
        BadPage{"content without children",
                page("<div id=\"msgelement\"><span id=\"msgtime\">(1:00)</span>"
                     "<div id=\"msgcontent\"></div></div>")},
        BadPage{"content ending in text",
                page("<div id=\"msgelement\"><div id=\"msgcontent\"><div msgid=\"1\">a</div>b"
                     "</div></div>")}));

TEST_F(PageWalkTest, TolerantFields) {
    // Missing sender and time stay empty; upper-case ids and tags match; a later
    // match overwrites an earlier one; "()" gives an empty clock.
    load(
        page("<DIV ID=\"MsgElement\"><SPAN ID=\"SenderName\">first</SPAN>"
             "<span id=\"sendername\">second</span>"
             "<div id=\"msgcontent\"><div msgid=\"7\">hi</div></div></DIV>"));
    auto m = newest();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->sender, "second");
    EXPECT_EQ(m->sentAt, "");
    EXPECT_EQ(m->msgId, "7");

    load(page(message("a", "()", "t", "1")));
    ASSERT_TRUE(newest());
    // The "()" time gives an empty clock, so with a date only the date and its space remain.
    EXPECT_EQ(newest()->sentAt, "2010-5-6 ");
    // A multi-byte opening character is skipped whole.
    load(page(message("a", "（9:01)", "t", "1")));
    EXPECT_EQ(newest(false)->sentAt, "9:01");
}

// A text of 1 MiB comes back at full length, so the parse does not cut long messages.
TEST_F(PageWalkTest, MegabyteMessageIsReadWhole) {
    const std::string big(1 << 20, 'x');
    load(page(message("a", "(1:00)", big, "1")));
    auto m = newest();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->msgText.size(), big.size());
}

// A page that counts how often its element count is asked (each time a call into the
// chat client on Windows).
class CountedPage : public platform::HtmlDocument {
  public:
    HtmlNodePtr getElementById(std::string_view) const override { return nullptr; }
    std::optional<std::vector<HtmlNodePtr>> all() const override { return std::nullopt; }
    // The counter is mutable because elementCount is const.
    std::optional<long> elementCount() const override {
        ++asked;
        return elements;
    }
    long elements = 10;
    mutable int asked = 0;
};

TEST(PageCountTest, AGlanceTakesTheCountOnceAndTheReadThatFollowsUsesIt) {
    sim::SimDesktop desktop;
    const auto pane =
        desktop.createWindow(desktop.startProcess("aliim.exe"), "Internet Explorer_Server", "");
    auto page = std::make_shared<CountedPage>();
    const winaccess::PageMark kept(page, {}, {}, nullptr, nullptr, page->elements);
    // Any turn other than kSlowCheckTicks makes the glance take the count.
    const long notSlowTurn = 1;

    TickCount taken;
    // The counts match, 10 against the mark's 10, so the glance reports quiet after one question
    // to the page.
    EXPECT_TRUE(QuietAtGlance(desktop, pane, kept, notSlowTurn, taken));
    EXPECT_EQ(page->asked, 1);

    // An element came: the glance says so, and the read goes on with its count.
    page->elements = 12;
    // The taken count is reset so that the glance asks the page afresh.
    taken = {};
    EXPECT_FALSE(QuietAtGlance(desktop, pane, kept, notSlowTurn, taken));
    EXPECT_EQ(page->asked, 2);
    const platform::HtmlDocumentPtr doc = page;
    // CountOnce reuses the count the glance took for the same document, so asked stays at 2 after
    // both reads.
    EXPECT_EQ(CountOnce(doc, taken), 12);
    EXPECT_FALSE(kept.sameCount(doc, CountOnce(doc, taken)));
    EXPECT_EQ(page->asked, 2);

    // The slow check takes no count at the glance; a page other than the one counted
    // (shown afresh) is counted anew.
    taken = {};
    // On the slow-check turn, the glance reports not quiet without asking the page.
    EXPECT_FALSE(QuietAtGlance(desktop, pane, kept, kSlowCheckTicks, taken));
    EXPECT_EQ(page->asked, 2);
    auto other = std::make_shared<CountedPage>();
    // The taken count belongs to another document, so the new page is asked and gives its own 10.
    EXPECT_EQ(CountOnce(other, {doc, 12}), 10);
    EXPECT_EQ(other->asked, 1);
}

}  // namespace
}  // namespace pelmo::relay
