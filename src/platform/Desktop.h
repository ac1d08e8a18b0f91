#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/HtmlDocument.h"
#include "platform/Types.h"

namespace pelmo::platform {

// Process id to executable file name (without path), as one snapshot of the
// running processes gives it.
using ProcessSnapshot = std::unordered_map<std::uint32_t, std::string>;

// What the desktop told of its windows since it was last asked.
struct WindowChanges {
    // false: this desktop tells nothing of its windows; callers look for themselves.
    bool told = false;
    // More happened than was kept: every window is worth a look.
    bool overflow = false;
    // Top-level windows that were created, shown or renamed, or one of whose
    // descendants was created or shown; each once, in the order told.
    std::vector<WindowHandle> touched;
    // Windows destroyed, of any level.
    std::vector<WindowHandle> destroyed;
};

// Everything Pelmo does to other programs' windows, and nothing more. A handle
// that is 0 or names a window that has gone makes every call do nothing and
// answer empty; no call throws.
class Desktop {
  public:
    virtual ~Desktop() = default;

    // Top-level windows in enumeration order.
    virtual std::vector<WindowHandle> topLevelWindows() = 0;
    // The whole title, read through the system's ANSI code page: a character the code
    // page lacks reads as what it shows in its place ("?"). Empty when the window has gone.
    virtual std::string windowTitle(WindowHandle window) = 0;
    // A name (from a page or a setting) as a title holding it would read: names are
    // compared with titles this way, never as they stand.
    virtual std::string shownInTitle(std::string_view utf8) = 0;
    // Id of the process that owns the window; 0 when the window has gone.
    virtual std::uint32_t windowProcessId(WindowHandle window) = 0;
    // One snapshot of the running processes; empty when it cannot be taken.
    virtual ProcessSnapshot processSnapshot() = 0;

    // All descendants in child-enumeration order.
    virtual std::vector<WindowHandle> descendants(WindowHandle window) = 0;
    // Class name (at most 255 characters, trimmed of blanks); empty when gone.
    virtual std::string className(WindowHandle window) = 0;

    // Every call into another program below waits a bounded time: a program that
    // hangs makes it answer as a window that has gone.

    // Length of the control's text as the control reports it (WM_GETTEXTLENGTH); 0 when
    // gone, -1 when its program does not answer in time.
    virtual int textLength(WindowHandle control) = 0;
    // The control's whole text (WM_GETTEXT); empty when gone or not answering.
    virtual std::string text(WindowHandle control) = 0;
    // Replaces the control's whole text; returns once the control has taken it, true
    // then, false when it is gone or its program did not answer in time.
    virtual bool setText(WindowHandle control, std::string_view text) = 0;
    // Posts Enter down and up; the owning program handles it later.
    virtual void postEnter(WindowHandle control) = 0;
    // Posts a left click at a client point; the owning program handles it later.
    virtual void postLeftClick(WindowHandle window, int x, int y) = 0;
    // Shows or hides a window; the owning program does it when it takes its messages.
    virtual void showWindow(WindowHandle window, bool show) = 0;
    // Whether the handle still names a window.
    virtual bool isWindow(WindowHandle window) = 0;
    // Whether the program that owns the window answers now, within a short bounded
    // wait; false when the window has gone.
    virtual bool answers(WindowHandle window) { return isWindow(window); }
    // What changed among the windows since the last call (see WindowChanges).
    virtual WindowChanges takeWindowChanges() { return {}; }

    // The live HTML document of a browser-control window ("Internet
    // Explorer_Server"); nullptr when it cannot be had (closed, foreign, hung).
    virtual HtmlDocumentPtr htmlDocument(WindowHandle browserWindow) = 0;
};

}  // namespace pelmo::platform
