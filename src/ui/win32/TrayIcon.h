#pragma once

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <string>

namespace pelmo::win32ui {

// The notification-area icon: the program icon with a tooltip; the shell reports
// mouse events on it to the window with the callback message. Added again when the
// taskbar restarts (readd on "TaskbarCreated"); taken away with the object.
class TrayIcon {
  public:
    TrayIcon(HWND window, UINT callbackMessage, HICON icon, const std::wstring& tip);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Whether the shell took the icon.
    bool added() const { return added_; }
    bool readd();
    // The message the shell broadcasts when the taskbar has been created again.
    static UINT taskbarCreatedMessage();

  private:
    NOTIFYICONDATAW data_{};
    bool added_ = false;
};

}  // namespace pelmo::win32ui
