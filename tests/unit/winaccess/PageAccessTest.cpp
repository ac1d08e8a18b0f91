/*
 * Checks that GetHtmlDocument hands back the live page shown in a chat pane. The fixture's
 * constructor logs the simulated client in, opens a chat and adds one customer message, so each
 * test starts with a history pane that already shows a page. Windows without a page, a hung pane,
 * a closed chat and a platform call that throws must each give null. Any markup, from empty to
 * over one megabyte, must give a document that can be walked.
 */
#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "WatchFixture.h"
#include "html/HtmlPage.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "winaccess/PageAccess.h"

namespace pelmo::winaccess {
namespace {

using test::WatchFixture;

// A document whose all() yields no list counts as zero elements, so counts can be compared without
// a separate null check.
std::size_t elementCount(const platform::HtmlDocument& doc) {
    auto all = doc.all();
    return all ? all->size() : 0;
}

class PageAccessTest : public WatchFixture {
  protected:
    PageAccessTest() {
        client.login({});
        client.openChat("buyer");
        client.customerSays("buyer", "在吗");
    }
    // The phone is declared before the client because members are built in declaration order and
    // the client's initializer takes the phone; the desktop comes from the base, so it is already
    // built.
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
};

TEST_F(PageAccessTest, EveryCallGivesTheLivePage) {
    const WindowHandle pane = client.chatHistoryPane("buyer");
    const platform::HtmlDocumentPtr first = GetHtmlDocument(desktop, pane);
    ASSERT_NE(first, nullptr);
    const platform::HtmlNodePtr content = first->getElementById("content");
    ASSERT_NE(content, nullptr);
    const std::size_t before = elementCount(*first);

    // The second message arrives after the first document was taken; the assertions below need the
    // earlier pointer to see it, as they would not with a snapshot.
    client.customerSays("buyer", "这件有货吗");
    const platform::HtmlDocumentPtr second = GetHtmlDocument(desktop, pane);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(elementCount(*first), before);  // not a copy: the earlier document sees it
    // Both documents report the same count, so a fresh call adds nothing of its own.
    EXPECT_EQ(elementCount(*second), elementCount(*first));
    ASSERT_NE(first->getElementById("content")->lastChild(), nullptr);
    EXPECT_THAT(first->getElementById("content")->lastChild()->innerText().value_or(""),
                ::testing::HasSubstr("这件有货吗"));
}

TEST_F(PageAccessTest, WindowsThatShowNoPageGiveNone) {
    const WindowHandle pane = client.chatHistoryPane("buyer");
    const WindowHandle input = client.chatInputBox("buyer");
    // kNoWindow, the input box, the main window and a handle never created all lack a page and
    // must give null.
    EXPECT_EQ(GetHtmlDocument(desktop, kNoWindow), nullptr);
    EXPECT_EQ(GetHtmlDocument(desktop, input), nullptr);
    EXPECT_EQ(GetHtmlDocument(desktop, client.mainWindow()), nullptr);
    EXPECT_EQ(GetHtmlDocument(desktop, 0x7fff0000u), nullptr);

    // The hang is not remembered: the same pane gives a document again once it responds.
    desktop.setHung(pane, true);
    EXPECT_EQ(GetHtmlDocument(desktop, pane), nullptr);
    desktop.setHung(pane, false);
    EXPECT_NE(GetHtmlDocument(desktop, pane), nullptr);

    client.closeChat("buyer");
    // The pane's handle outlives its chat, and it must then give null rather than the old page.
    EXPECT_EQ(GetHtmlDocument(desktop, pane), nullptr);
}

// htmlDocument always throws here, so the test below passes only if GetHtmlDocument turns the
// exception into null.
class ThrowingDesktop : public sim::SimDesktop {
  public:
    platform::HtmlDocumentPtr htmlDocument(WindowHandle) override {
        throw std::runtime_error("page went away");
    }
};

using FailingPageTest = test::WatchFixtureT<ThrowingDesktop>;

TEST_F(FailingPageTest, FailureInsideThePlatformGivesNone) {
    const Made w = makeWindow("aliim.exe", "buyer - shop1", {"Internet Explorer_Server"});
    EXPECT_EQ(GetHtmlDocument(desktop, w.controls[0]), nullptr);
}

// label names the test instance; hasContent says whether the parsed page has an element with id
// "content".
struct PageCase {
    const char* label;
    std::string html;
    bool hasContent;
};

class OddPageTest : public WatchFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(OddPageTest, AnyMarkupGivesAReadableDocument) {
    const Made w = makeWindow("aliim.exe", "buyer - shop1", {"Internet Explorer_Server"});
    desktop.attachPage(w.controls[0], html::HtmlPage::fromString(GetParam().html));

    const platform::HtmlDocumentPtr doc = GetHtmlDocument(desktop, w.controls[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->all().has_value());
    const platform::HtmlNodePtr content = doc->getElementById("content");
    EXPECT_EQ(content != nullptr, GetParam().hasContent);
    // The walk reads every message node from the last one back to the first, touching each id.
    if (content) {
        // Walking to the end of the conversation must not fail either.
        for (auto node = content->lastChild(); node; node = node->previousSibling()) {
            (void)node->id();
        }
    }
}

// Rows are appended while the string is shorter than 1 << 20, which is 1,048,576 characters, so
// the result ends a little past one megabyte once the last row and the closing tags are added.
std::string bigPage() {
    std::string html = "<html><body><div id=\"content\">";
    const std::string row =
        "<div id=\"msgelement\"><span id=\"sendername\">buyer</span><span "
        "id=\"msgtime\">(14:03:22)</span><div id=\"msgcontent\"><div msgid=\"1\">"
        "a fairly long line of customer text to fill the page</div></div></div>";
    while (html.size() < (1u << 20)) html += row;
    return html + "</div></body></html>";
}

// The last argument names each instance by its label, so a failure reads as
// Pages/OddPageTest.OneMegabyte. The NotHtml string passes an explicit length so the embedded zero
// byte and the bytes after it are kept.
INSTANTIATE_TEST_SUITE_P(
    Pages, OddPageTest,
    ::testing::Values(PageCase{"Empty", "", false},
                      PageCase{"Malformed",
                               "<div id=content><div id=msgelement><span>unclosed <b><i>x</b>"
                               "<div msgid=\"1\">&bogus; <<>></table></div",
                               true},
                      PageCase{"NotHtml", std::string("\0\xff\xfe binary", 10), false},
                      PageCase{"OneMegabyte", bigPage(), true}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.label; });

}  // namespace
}  // namespace pelmo::winaccess
