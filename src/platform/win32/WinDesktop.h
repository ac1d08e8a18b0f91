#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/Desktop.h"
#include "platform/win32/ComSupport.h"
#include "platform/win32/DispatchDocument.h"

namespace pelmo::win32 {

// The desktop of the Windows session Pelmo runs in, through the ANSI window calls
// (texts converted from and to the system's ANSI code page here and nowhere else).
// Joins the creating thread to a COM apartment for the page fetches; use it on that
// thread only. A handle that is 0 or has gone answers empty and changes nothing.
class WinDesktop final : public platform::Desktop {
  public:
    // Something every fetched page object passes through before use (the figures
    // program counts the calls made on pages with it).
    using PageObjectFilter = std::function<ComRef<IDispatch>(ComRef<IDispatch>)>;

    WinDesktop();
    explicit WinDesktop(PageObjectFilter filter);
    ~WinDesktop() override;

    std::vector<platform::WindowHandle> topLevelWindows() override;
    std::string windowTitle(platform::WindowHandle window) override;
    std::string shownInTitle(std::string_view utf8) override;
    std::uint32_t windowProcessId(platform::WindowHandle window) override;
    // One Toolhelp snapshot of the running processes; empty when it cannot be taken.
    platform::ProcessSnapshot processSnapshot() override;
    std::vector<platform::WindowHandle> descendants(platform::WindowHandle window) override;
    std::string className(platform::WindowHandle window) override;
    int textLength(platform::WindowHandle control) override;
    std::string text(platform::WindowHandle control) override;
    void setText(platform::WindowHandle control, std::string_view text) override;
    void postEnter(platform::WindowHandle control) override;
    void postLeftClick(platform::WindowHandle window, int x, int y) override;
    void showWindow(platform::WindowHandle window, bool show) override;
    bool isWindow(platform::WindowHandle window) override;
    // Asks the browser window for its page ("WM_HTML_GETOBJECT", at most 2000 ms,
    // at once when the owner hangs); nullptr when no page comes back. A page once had
    // is kept and handed out again, live, while the window is there, answers within
    // the same time-out and still shows that very page, and no call on it has failed;
    // otherwise the window is asked afresh.
    platform::HtmlDocumentPtr htmlDocument(platform::WindowHandle browserWindow) override;

  private:
    ComApartment apartment_;
    PageObjectFilter filter_;
    // Declared after the apartment: released while it is still joined.
    std::map<platform::WindowHandle, std::shared_ptr<const PageDocument>> kept_;
};

}  // namespace pelmo::win32
