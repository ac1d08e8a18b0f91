/*
 * Serves as a platform::Desktop by passing every call to a WinDesktop, with page reading chosen by
 * Reading. The constructor gives WinDesktop a hook that counts each page it fetches and wraps that
 * page with countCalls. The same hook turns window signals on only for Signals. For Direct,
 * htmlDocument skips WinDesktop: it fetches the page itself on every call and builds a document
 * that looks up each member by name. Every count lands in the one CallCount given to the
 * constructor.
 */
#include "figures/ReadingDesktop.h"

#include <utility>

#include "platform/win32/DispatchDocument.h"
#include "platform/win32/PageFetch.h"
#include "platform/win32/WinHandles.h"

namespace pelmo::figures {

using platform::WindowHandle;

ReadingDesktop::ReadingDesktop(Reading reading, CallCount& count)
    : reading_(reading),
      count_(count),
      desktop_(
          [&count](win32::ComRef<IDispatch> page) {
              // The hook runs once for each page WinDesktop hands out, so each run counts as one
              // fetch.
              ++count.fetches;
              return countCalls(std::move(page), count);
          },
          reading == Reading::Signals ? win32::WinDesktop::WindowSignals::On
                                      : win32::WinDesktop::WindowSignals::Off) {}

std::vector<WindowHandle> ReadingDesktop::topLevelWindows() { return desktop_.topLevelWindows(); }
std::string ReadingDesktop::windowTitle(WindowHandle w) { return desktop_.windowTitle(w); }
std::string ReadingDesktop::shownInTitle(std::string_view utf8) {
    return desktop_.shownInTitle(utf8);
}
std::uint32_t ReadingDesktop::windowProcessId(WindowHandle w) {
    return desktop_.windowProcessId(w);
}
platform::ProcessSnapshot ReadingDesktop::processSnapshot() { return desktop_.processSnapshot(); }
std::vector<WindowHandle> ReadingDesktop::descendants(WindowHandle w) {
    return desktop_.descendants(w);
}
std::string ReadingDesktop::className(WindowHandle w) { return desktop_.className(w); }
int ReadingDesktop::textLength(WindowHandle c) { return desktop_.textLength(c); }
std::string ReadingDesktop::text(WindowHandle c) { return desktop_.text(c); }
bool ReadingDesktop::setText(WindowHandle c, std::string_view t) { return desktop_.setText(c, t); }
void ReadingDesktop::postEnter(WindowHandle c) { desktop_.postEnter(c); }
void ReadingDesktop::postLeftClick(WindowHandle w, int x, int y) {
    desktop_.postLeftClick(w, x, y);
}
void ReadingDesktop::showWindow(WindowHandle w, bool show) { desktop_.showWindow(w, show); }
bool ReadingDesktop::isWindow(WindowHandle w) { return desktop_.isWindow(w); }
bool ReadingDesktop::answers(WindowHandle w) { return desktop_.answers(w); }
platform::WindowChanges ReadingDesktop::takeWindowChanges() { return desktop_.takeWindowChanges(); }

platform::HtmlDocumentPtr ReadingDesktop::htmlDocument(WindowHandle browserWindow) {
    // For Signals and Kept, pages come through desktop_, whose hook already counts and wraps them.
    if (reading_ != Reading::Direct) return desktop_.htmlDocument(browserWindow);
    auto page = win32::fetchPageObject(win32::toHwnd(browserWindow));
    // A window that gives no page returns null and counts no fetch.
    if (!page) return nullptr;
    // Counted here because this path bypasses desktop_'s hook.
    ++count_.fetches;
    return win32::makeDispatchDocument(countCalls(std::move(page), count_),
                                       win32::MemberLookup::EveryCall);
}

}  // namespace pelmo::figures
