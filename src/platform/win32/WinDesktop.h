#pragma once

#include "platform/Desktop.h"
#include "platform/win32/ComSupport.h"

namespace pelmo::win32 {

// The desktop of the Windows session Pelmo runs in, through the ANSI window calls
// (texts converted from and to the system's ANSI code page here and nowhere else).
// Joins the creating thread to a COM apartment for the page fetches; use it on that
// thread only. A handle that is 0 or has gone answers empty and changes nothing.
class WinDesktop final : public platform::Desktop {
  public:
    WinDesktop();
    ~WinDesktop() override;

    std::vector<platform::WindowHandle> topLevelWindows() override;
    std::string windowTitle(platform::WindowHandle window) override;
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
    // at once when the owner hangs); nullptr when no page comes back.
    platform::HtmlDocumentPtr htmlDocument(platform::WindowHandle browserWindow) override;

  private:
    ComApartment apartment_;
};

}  // namespace pelmo::win32
