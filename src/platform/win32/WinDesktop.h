#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/Desktop.h"
#include "platform/win32/CallTimeLimit.h"
#include "platform/win32/ComSupport.h"
#include "platform/win32/DispatchDocument.h"
#include "platform/win32/PageFetch.h"
#include "platform/win32/WindowEvents.h"

namespace pelmo::win32 {

// The desktop of the Windows session Pelmo runs in, through the ANSI window calls
// (texts converted from and to the system's ANSI code page here and nowhere else).
// Joins the creating thread to a COM apartment for the page fetches; use it on that
// thread only. A handle that is 0 or has gone answers empty and changes nothing.
// Every call into another program is bounded in time (messages with a time-out that
// ends at once for a hung program, COM calls through CallTimeLimit); a program that
// did not answer in time is not waited for again for a while: its windows answer as
// gone until it answers a check.
class WinDesktop final : public platform::Desktop {
  public:
    // Something every fetched page object passes through before use (the figures
    // program counts the calls made on pages with it).
    using PageObjectFilter = std::function<ComRef<IDispatch>(ComRef<IDispatch>)>;
    // Whether the desktop listens to the system's window events (WindowEvents). Off,
    // it tells nothing of its windows and its readers look for themselves, as before
    // there were events (the figures compare both).
    enum class WindowSignals { On, Off };

    WinDesktop();
    explicit WinDesktop(PageObjectFilter filter, WindowSignals signals = WindowSignals::On);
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
    bool setText(platform::WindowHandle control, std::string_view text) override;
    void postEnter(platform::WindowHandle control) override;
    void postLeftClick(platform::WindowHandle window, int x, int y) override;
    void showWindow(platform::WindowHandle window, bool show) override;
    bool isWindow(platform::WindowHandle window) override;
    // A message to the window that returns within half a second (at once when its
    // program hangs); a thread that answered is not asked again until the next
    // takeWindowChanges (once a relay tick). Wine does not end a COM call that
    // CallTimeLimit cancels (it waits for the answer all the same), so this check is
    // what keeps a page of a hung program from holding us there.
    bool answers(platform::WindowHandle window) override;
    platform::WindowChanges takeWindowChanges() override;
    // Asks the browser window for its page ("WM_HTML_GETOBJECT", at most 2000 ms,
    // at once when the owner hangs); nullptr when no page comes back. A page once had
    // is kept and handed out again, live, while the window is there, answers within
    // the same time-out and still shows that very page, and no call on it has failed;
    // otherwise the window is asked afresh.
    platform::HtmlDocumentPtr htmlDocument(platform::WindowHandle browserWindow) override;

  private:
    // Sends a message with the time-out; false when the window is gone or its program
    // did not answer in time (it is then not asked again for a while).
    bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs,
              DWORD_PTR* result = nullptr);

    ComApartment apartment_;
    PageTypeLibrary pageTypes_;
    CallTimeLimit callTimeLimit_;
    std::unique_ptr<WindowEvents> events_;
    PageObjectFilter filter_;
    // Threads of other programs by id: when one last did not answer; those that
    // answered a check since the last look.
    std::map<DWORD, ULONGLONG> silentSince_;
    std::set<DWORD> answeredThisLook_;
    // Declared after the apartment: released while it is still joined.
    std::map<platform::WindowHandle, std::shared_ptr<const PageDocument>> kept_;
};

}  // namespace pelmo::win32
