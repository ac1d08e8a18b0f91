/*
 * Tests HtmlPage, which parses markup from a string or a file into a tree reached through
 * document(). Its node pointers give id, tag name, inner text, attributes, sibling and child
 * links, and an all() list of elements. Text nodes answer every element query with nullopt.
 * appendFragment and appendFragmentTo add markup under an existing element, and the change is
 * visible through nodes and documents taken earlier. Those handles also keep the tree alive after
 * the page pointer is reset. Other tests cover browser-like inner text, broken and huge input, and
 * nesting 100,000 levels deep.
 */
#include <gtest/gtest.h>

#include <string>

#include "html/HtmlPage.h"

namespace pelmo::html {
namespace {

using platform::HtmlNodePtr;

const std::string kFixtures = std::string(PELMO_FIXTURES_DIR) + "/pages/";

class HtmlPageTest : public ::testing::Test {
  protected:
    static std::string innerTextOf(std::string_view body) {
        auto page = HtmlPage::fromString("<html><body><div id=\"t\">" + std::string(body) +
                                         "</div></body></html>");
        auto node = page->document()->getElementById("t");
        return node ? node->innerText().value_or("<none>") : "<missing>";
    }
};

TEST_F(HtmlPageTest, ChatPageWalksFromTheEndToTheNewestMessage) {
    auto page = HtmlPage::fromFile(kFixtures + "chat-page.html");
    ASSERT_TRUE(page);
    auto doc = page->document();
    auto content = doc->getElementById("content");
    ASSERT_TRUE(content);

    // The last child is the system notice; whitespace between elements is no node.
    auto notice = content->lastChild();
    ASSERT_TRUE(notice);
    // An element without an id gives an empty string, while a text node gives nullopt (see
    // TextNodesHaveNoElementMembers).
    EXPECT_EQ(notice->id(), "");
    EXPECT_EQ(notice->tagName(), "DIV");
    EXPECT_EQ(notice->innerText(), "系统消息：\"tb-buyer1\"当前不在线，对方上线后将收到您的消息。");
    auto message = notice->previousSibling();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->id(), "msgelement");
    EXPECT_EQ(message->nextSibling().get(), notice.get());

    std::string sender, time, text, msgid;
    // all() lists every element below message; the sender, time and content are picked out by tag
    // and id.
    auto all = message->all();
    ASSERT_TRUE(all);
    for (const HtmlNodePtr& node : *all) {
        if (node->tagName() == "SPAN" && node->id() == "sendername") sender = *node->innerText();
        if (node->tagName() == "SPAN" && node->id() == "msgtime") time = *node->innerText();
        if (node->tagName() == "DIV" && node->id() == "msgcontent") {
            auto last = node->lastChild();
            // The message text and its msgid come from the last child of msgcontent, which is the
            // newest part.
            text = *last->innerText();
            msgid = last->attribute("msgid").value_or("");
        }
    }
    EXPECT_EQ(sender, "tb-buyer1");
    EXPECT_EQ(time, "(14:05:01)");
    EXPECT_EQ(text, "好的，今天能发货吗");
    EXPECT_EQ(msgid, "1290409501120003");
    // The first message element is the one getElementById finds.
    EXPECT_EQ(doc->getElementById("msgelement")->previousSibling(), nullptr);
}

TEST_F(HtmlPageTest, SmsHistoryRowsSitThreeLevelsBelowHistory) {
    auto page = HtmlPage::fromFile(kFixtures + "sms-history-page.html");
    ASSERT_TRUE(page);
    auto history = page->document()->getElementById("History");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->hasChildNodes(), true);
    // The newest row is the last child of the last child of History's last child.
    auto row = history->lastChild()->lastChild()->lastChild();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tagName(), "TR");
    EXPECT_EQ(row->id(), "msgelement");
    // Exactly two rows carry msgelement: the row before this one has no previous sibling.
    EXPECT_EQ(row->previousSibling()->id(), "msgelement");
    EXPECT_EQ(row->previousSibling()->previousSibling(), nullptr);
}

TEST_F(HtmlPageTest, TextNodesHaveNoElementMembers) {
    auto page = HtmlPage::fromString("<div id=\"c\"><b>x</b>tail</div>");
    auto text = page->document()->getElementById("c")->lastChild();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->id(), std::nullopt);
    EXPECT_EQ(text->tagName(), std::nullopt);
    EXPECT_EQ(text->innerText(), std::nullopt);
    EXPECT_EQ(text->attribute("msgid"), std::nullopt);
    EXPECT_EQ(text->all(), std::nullopt);
    EXPECT_EQ(text->hasChildNodes(), false);
    // Sibling links cross between text and element nodes.
    EXPECT_EQ(text->previousSibling()->tagName(), "B");
}

TEST_F(HtmlPageTest, InnerTextRendersLikeABrowser) {
    struct Case {
        const char* markup;
        const char* text;
    };
    // Line breaks and block boundaries become CRLF, whitespace runs collapse to one space and are
    // trimmed at the ends, adjacent inline elements join without a space, script content is
    // dropped, entities are decoded, and table cells are separated by a tab and rows by CRLF.
    const Case cases[] = {
        {"a<br>b", "a\r\nb"},
        {"<div>a</div><div>b</div>", "a\r\nb"},
        {"  a \n\t b  ", "a b"},
        {"<span>x</span><span>y</span>", "xy"},
        {"<p>one</p>two", "one\r\ntwo"},
        {"a<script>var x = 1;</script>b", "ab"},
        {"&lt;b&gt; &amp; &quot;", "<b> & \""},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\tb\r\nc"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(innerTextOf(c.markup), c.text) << c.markup;
}

TEST_F(HtmlPageTest, AppendedNodesAreSeenByEarlierDocumentsAndNodes) {
    auto page =
        HtmlPage::fromString("<div id=\"content\"><div id=\"m\">1</div></div><p id=\"m\">x</p>");
    auto doc = page->document();
    auto content = doc->getElementById("content");
    auto first = content->lastChild();

    ASSERT_TRUE(page->appendFragment("content", "<div id=\"m\" msgid=\"2\">2</div>"));
    // Attribute names match without regard to case: msgid is found as MsgId.
    EXPECT_EQ(content->lastChild()->attribute("MsgId"), "2");
    EXPECT_EQ(first->nextSibling()->innerText(), "2");
    // The first "m" in document order is still returned, not the appended one and not the later p.
    EXPECT_EQ(doc->getElementById("m")->innerText(), "1");
    // An id that no element has makes the append fail.
    EXPECT_FALSE(page->appendFragment("nowhere", "<b>x</b>"));

    // Nodes and documents keep the page alive.
    page.reset();
    // content and doc still hold the tree after the page pointer is gone.
    EXPECT_EQ(content->lastChild()->previousSibling()->innerText(), "1");
    EXPECT_EQ(doc->all()->front()->tagName(), "HTML");
}

TEST_F(HtmlPageTest, AppendedElementBeforeAnEarlierSameIdElementBecomesTheFirst) {
    auto page = HtmlPage::fromString("<div id=\"a\"></div><div id=\"x\">late</div>");
    // The span lands inside div a, before div x in document order, so it is returned first even
    // though it was added later.
    ASSERT_TRUE(page->appendFragment("a", "<span id=\"x\">early</span>"));
    EXPECT_EQ(page->document()->getElementById("x")->innerText(), "early");
}

TEST_F(HtmlPageTest, TableRowsAppendUnderATableSection) {
    auto page = HtmlPage::fromFile(kFixtures + "sms-history-page.html");
    auto tbody = page->document()->getElementById("History")->lastChild()->lastChild();
    ASSERT_TRUE(page->appendFragmentTo(tbody, "<tr id=\"msgelement\"><td>new</td></tr>"));
    EXPECT_EQ(tbody->lastChild()->tagName(), "TR");
    EXPECT_EQ(tbody->lastChild()->innerText(), "new");

    auto other = HtmlPage::fromString("<div id=\"d\"></div>");
    // A node from another page is refused.
    EXPECT_FALSE(page->appendFragmentTo(other->document()->getElementById("d"), "<b>x</b>"));
}

TEST_F(HtmlPageTest, BrokenEmptyAndHugePagesDoNotCrash) {
    const std::string big(1 << 20, 'x');
    const std::string pages[] = {
        "",
        "<div id=\"content\"><div id=\"msgelement\"><span id=\"msgtime\">(1",
        "</div></div><<<>>>&&&#;<table><td>x</tr></span>",
        std::string("<div id=\"content\">\0\xff\xfe</div>", 27),
        "<div id=\"content\">" + big + "</div>",
    };
    for (const std::string& html : pages) {
        auto page = HtmlPage::fromString(html);
        auto doc = page->document();
        // Even an empty string yields a non-empty element list.
        ASSERT_TRUE(doc->all());
        EXPECT_FALSE(doc->all()->empty());
        if (auto content = doc->getElementById("content")) content->innerText();
    }
    auto huge = HtmlPage::fromString("<div id=\"content\">" + big + "</div>");
    // The full 1,048,576 characters come back.
    EXPECT_EQ(huge->document()->getElementById("content")->innerText()->size(), big.size());
    // fromFile returns nullptr for a missing file; fromString gave a page for every input above.
    EXPECT_EQ(HtmlPage::fromFile(kFixtures + "no-such-page.html"), nullptr);
}

// A page from outside may nest far deeper than a recursive walk's stack allows; the
// same id on every element must not make indexing it quadratic either.
TEST_F(HtmlPageTest, DeeplyNestedPagesAreBuiltWalkedAndFreed) {
    // All 100,000 spans share the id x.
    constexpr std::size_t kDepth = 100000;
    std::string html;
    for (std::size_t i = 0; i < kDepth; ++i) html += "<span id=\"x\">";
    html += "deep<br>end";
    auto page = HtmlPage::fromString(html);
    auto doc = page->document();
    auto all = doc->all();
    ASSERT_TRUE(all);
    // Text nodes are not listed. Index 0 is html, 1 head, 2 body, 3 the outermost span and 100,002
    // the innermost one.
    ASSERT_EQ(all->size(), kDepth + 4);  // html, head, body, the spans and the br
    EXPECT_EQ(all->front()->innerText(), "deep\r\nend");
    EXPECT_EQ(page->text(), "deep\r\nend");
    EXPECT_EQ(doc->getElementById("x"), (*all)[3]) << "the outermost comes first";
    EXPECT_EQ((*all)[kDepth + 2]->innerText(), "deep\r\nend");
    // The innermost span's last child is the "end" text node, which has no inner text.
    EXPECT_EQ((*all)[kDepth + 2]->lastChild()->innerText(), std::nullopt);
    all.reset();
    doc.reset();
    page.reset();  // the tree is taken apart here
}

}  // namespace
}  // namespace pelmo::html
