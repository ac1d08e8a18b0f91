#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pelmo::wintest {

// Brings the Wine desktop up, whole, before this process starts any program: a
// program started while the desktop is half made never gets the message-only parent,
// and its message-only windows become top-level ones. Once per process; false when
// message-only windows still do not work after ten seconds.
bool bringDesktopUp();

// A message-only window of the class and name, or 0. Looked up on a thread of its
// own: Wine keeps a thread's first answer about the desktop, and a thread that asked
// while the desktop was half made never sees message-only windows.
HWND findMessageOnly(const wchar_t* className, const wchar_t* name);

// The class names of the process's message-only windows (looked up as above).
std::vector<std::wstring> messageOnlyClassesOf(DWORD pid);

}  // namespace pelmo::wintest
