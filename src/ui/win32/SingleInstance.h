#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace pelmo::win32ui {

// One running pelmo.exe per program folder: a named mutex whose name comes from the
// folder's final path (however the folder was reached: a short name, a junction, a
// subst drive). The second start finds the first one's main window (by its class and the
// folder's mark on it) to bring it to the front.
class SingleInstance {
  public:
    explicit SingleInstance(const std::filesystem::path& programFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this process is the one instance of its folder.
    bool first() const { return first_; }
    // Marks the main window as this folder's, for a later start to find.
    void mark(HWND mainWindow) const;
    // Shows the running instance's main window in front, without waiting for it
    // (a hung instance is asked and left); false when it is not found.
    bool bringRunningToFront(const wchar_t* mainWindowClass) const;

  private:
    HANDLE mutex_ = nullptr;
    bool first_ = false;
    std::wstring key_;
};

}  // namespace pelmo::win32ui
