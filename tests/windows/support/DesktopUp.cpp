/*
 * Probes message-only windows from fresh threads, waits once per process until they get a
 * non-desktop parent, and looks such windows up by class and name or by owning process. Every
 * query runs on its own thread, joined before the function returns, so the calling thread never
 * asks the desktop itself.
 */
#include "support/DesktopUp.h"

#include <thread>

namespace pelmo::wintest {
namespace {

bool messageOnlyWindowsWork() {
    bool work = false;
    // A new thread on each probe, so no earlier thread's answer about the desktop is reused.
    std::thread([&work] {
        HWND probe = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     nullptr, nullptr);
        if (!probe) return;
        // The probe counts as working only when its parent is not the desktop window, that is, it
        // was not made top-level.
        work = GetAncestor(probe, GA_PARENT) != GetDesktopWindow();
        DestroyWindow(probe);
    }).join();
    return work;
}

}  // namespace

bool bringDesktopUp() {
    // The static initializer runs the wait once; later calls return its result, false included.
    static const bool up = [] {
        GetDesktopWindow();
        const ULONGLONG deadline = GetTickCount64() + 10000;
        // Probes every 50 ms until 10000 ms have passed.
        while (!messageOnlyWindowsWork()) {
            if (GetTickCount64() >= deadline) return false;
            Sleep(50);
        }
        return true;
    }();
    return up;
}

HWND findMessageOnly(const wchar_t* className, const wchar_t* name) {
    HWND found = nullptr;
    std::thread([&] { found = FindWindowExW(HWND_MESSAGE, nullptr, className, name); }).join();
    return found;
}

std::vector<std::wstring> messageOnlyClassesOf(DWORD pid) {
    std::vector<std::wstring> classes;
    std::thread([&] {
        HWND w = nullptr;
        while ((w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner != pid) continue;
            wchar_t name[256] = {};
            GetClassNameW(w, name, 256);
            classes.emplace_back(name);
        }
    }).join();
    return classes;
}

}  // namespace pelmo::wintest
