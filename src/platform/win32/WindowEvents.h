#pragma once

#include <windows.h>

#include "platform/Desktop.h"

namespace pelmo::win32 {

// Listens to the system's window events of every other process on the desktop
// (SetWinEventHook, out of context: told through this thread's message queue, so it
// hears nothing while the thread does not take its messages) and keeps what they told
// until asked. Windows raises EVENT_OBJECT_CREATE, _DESTROY, _SHOW and _NAMECHANGE
// for every window object ("Event Constants" and "Appendix A: Supported User
// Interface Elements Reference" of the Active Accessibility documentation, Windows
// 2000 and later); Wine 8 raises only the creation. Use it on one thread only.
class WindowEvents {
  public:
    WindowEvents();
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // What the events told since the last call; told is false when the hooks could
    // not be set.
    platform::WindowChanges take();

  private:
    static void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD thread, DWORD time);
    void note(DWORD event, HWND window);

    HWINEVENTHOOK lifeHook_ = nullptr;  // created, destroyed, shown, hidden
    HWINEVENTHOOK nameHook_ = nullptr;  // renamed
    platform::WindowChanges kept_;
};

}  // namespace pelmo::win32
