/*
 * Exercises SimDesktop, the simulated window desktop the program runs against: a window tree owned
 * by started processes, titles read through code page 936, closed or unknown handles, input that
 * is delivered only by pump(), and a virtual clock that runs scheduled callbacks as advance()
 * passes their times. Each test gets a fresh desktop with one process already started by the
 * fixture, so handles, queued input and elapsed time begin anew per test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/HtmlPage.h"
#include "simulation/desktop/SimDesktop.h"

namespace pelmo::sim {
namespace {

using namespace std::chrono_literals;

class SimDesktopTest : public ::testing::Test {
  protected:
    // A fresh desktop for each test. The pid is initialised after it because members are built in
    // declaration order, and startProcess needs the desktop to exist.
    SimDesktop desktop;
    std::uint32_t pid = desktop.startProcess("Prog.exe");
};

TEST_F(SimDesktopTest, ChildrenAreEnumeratedDepthFirstInCreationOrder) {
    WindowHandle top = desktop.createWindow(pid, "Top", "title");
    WindowHandle a = desktop.createWindow(pid, "A", "", top);
    WindowHandle b = desktop.createWindow(pid, "B", "", top);
    WindowHandle a1 = desktop.createWindow(pid, "A1", "", a);
    // a was created before b, so a's whole subtree, a1 included, is listed before b, even though
    // a1 was created after b.
    EXPECT_EQ(desktop.descendants(top), (std::vector<WindowHandle>{a, a1, b}));
    EXPECT_EQ(desktop.topLevelWindows(), std::vector<WindowHandle>{top});
    // windowProcessId maps a child window back to the process that created it, and the snapshot is
    // keyed by that id, so a nested window still leads to the executable name.
    EXPECT_EQ(desktop.processSnapshot().at(desktop.windowProcessId(a1)), "Prog.exe");
    EXPECT_EQ(desktop.snapshotCount(), 1);
}

// As Windows with code page 936 reads a title: each UTF-16 unit of a character GBK
// lacks shows as "?"; a control's text is kept whole.
TEST_F(SimDesktopTest, TitlesReadThroughCodePage936) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"买家 ā é ǚ €", "买家 ā é ǚ €"},
                 {"김 ą ë", "? ? ?"},
                 {"a😀b", "a??b"},
                 {"x\xFFy\xE4\xB9", "x?y??"},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case makes a new top-level window. windowTitle goes through the code page, while
        // text() returns the stored string unchanged.
        WindowHandle w = desktop.createWindow(pid, "Top", c.text);
        EXPECT_EQ(desktop.windowTitle(w), c.shown);
        EXPECT_EQ(desktop.shownInTitle(c.text), c.shown);
        // Text already shown is a fixed point: '?' and the characters the code page covers pass
        // through a second time unchanged.
        EXPECT_EQ(desktop.shownInTitle(c.shown), c.shown);
        EXPECT_EQ(desktop.text(w), c.text);
    }
}

TEST_F(SimDesktopTest, ClosedWindowAnswersEmptyEverywhere) {
    WindowHandle top = desktop.createWindow(pid, "Top", "title");
    WindowHandle child = desktop.createWindow(pid, "Internet Explorer_Server", "", top);
    desktop.attachPage(child, html::HtmlPage::fromString("<p>x</p>"));
    desktop.setText(child, "text");
    ASSERT_NE(desktop.htmlDocument(child), nullptr);

    desktop.destroyWindow(top);
    // WindowHandle{0} is checked beside the two destroyed handles. Destroying top also removed its
    // child, and all three must read as empty and take writes and posts without effect.
    for (WindowHandle h : {top, child, WindowHandle{0}}) {
        EXPECT_FALSE(desktop.isWindow(h));
        EXPECT_EQ(desktop.windowTitle(h), "");
        EXPECT_EQ(desktop.text(h), "");
        EXPECT_EQ(desktop.textLength(h), 0);
        EXPECT_EQ(desktop.className(h), "");
        EXPECT_EQ(desktop.windowProcessId(h), 0u);
        EXPECT_TRUE(desktop.descendants(h).empty());
        EXPECT_EQ(desktop.htmlDocument(h), nullptr);
        desktop.setText(h, "ignored");
        desktop.postEnter(h);
    }
    EXPECT_TRUE(desktop.topLevelWindows().empty());
    // The postEnter calls on dead handles queued nothing, so pump delivers no messages.
    EXPECT_EQ(desktop.pump(), 0);
}

TEST_F(SimDesktopTest, PostedInputArrivesOnlyAtThePumpAndNotAfterTheWindowCloses) {
    WindowHandle top = desktop.createWindow(pid, "Top", "");
    WindowHandle box = desktop.createWindow(pid, "Edit", "", top);
    std::vector<std::string> seen;
    desktop.onEnter(box, [&] { seen.push_back("enter:" + desktop.text(box)); });
    desktop.onLeftClick(top, [&](int x, int y) {
        seen.push_back("click:" + std::to_string(x) + "," + std::to_string(y));
    });

    desktop.setText(box, "one");
    desktop.postEnter(box);
    desktop.postLeftClick(top, 55, 10);
    desktop.setText(box, "two");  // the program reads the box when it handles the key
    EXPECT_TRUE(seen.empty());
    // pump returns how many posted messages it delivered, in the order they were posted. The Enter
    // handler runs only now and reads the box's current text, hence "two" and not "one".
    EXPECT_EQ(desktop.pump(), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter:two", "click:55,10"}));

    desktop.postEnter(box);
    // Destroying the window before the pump drops the Enter already queued for its child, so the
    // handler never sees it.
    desktop.destroyWindow(top);
    EXPECT_EQ(desktop.pump(), 0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SimDesktopTest, ScheduledEventsRunInTimeOrderWhenTimePassesThem) {
    std::vector<std::string> order;
    desktop.schedule(300ms,
                     [&] { order.push_back("b@" + std::to_string(desktop.elapsed().count())); });
    desktop.schedule(100ms, [&] {
        order.push_back("a@" + std::to_string(desktop.elapsed().count()));
        // Scheduled from inside a callback, its delay counts from the callback's time (100 ms), so
        // it is due at 150 ms. That still falls inside the later advance, which reaches 1120 ms.
        desktop.schedule(
            50ms, [&] { order.push_back("a2@" + std::to_string(desktop.elapsed().count())); });
    });
    // advance runs each event whose time it passes, and each event sees elapsed() equal to its own
    // due time. 120 ms passes a (100 ms) but not b (300 ms).
    desktop.advance(120ms);
    EXPECT_EQ(order, (std::vector<std::string>{"a@100"}));
    desktop.advance(1s);
    EXPECT_EQ(order, (std::vector<std::string>{"a@100", "a2@150", "b@300"}));
    EXPECT_EQ(desktop.elapsed(), 1120ms);
    EXPECT_EQ(desktop.clockText(), "14:03:23");
}

}  // namespace
}  // namespace pelmo::sim
