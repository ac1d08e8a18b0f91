/*
 * Adds one notification-area icon for a window on construction and removes it on destruction, but
 * only if the add succeeded. readd repeats the add with the same data, for use when the registered
 * TaskbarCreated message arrives.
 */
#include "ui/win32/TrayIcon.h"

#include <shellapi.h>

#include <algorithm>

namespace pelmo::win32ui {

TrayIcon::TrayIcon(HWND window, UINT callbackMessage, HICON icon, const std::wstring& tip) {
    data_.cbSize = sizeof data_;
    data_.hWnd = window;
    data_.uID = 0;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = callbackMessage;
    data_.hIcon = icon;
    const std::size_t n = std::min(tip.size(), std::size(data_.szTip) - 1);
    std::copy_n(tip.c_str(), n, data_.szTip);
    added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
}

TrayIcon::~TrayIcon() {
    if (added_) Shell_NotifyIconW(NIM_DELETE, &data_);
}

bool TrayIcon::readd() {
    added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
    return added_;
}

UINT TrayIcon::taskbarCreatedMessage() {
    // Registered once, on the first call; the same name always yields the same message id.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

}  // namespace pelmo::win32ui
