#pragma once

// The main menu's four pop-ups and the tray menu, drawn by their owner
// window in the style's colours (the system's grey menus would ignore the style).
// Items carry WM_COMMAND numbers: kCommandBase + the menu command's number, and
// kTrayMonitoring / kTrayExit for the tray menu.

#include <windows.h>

#include <array>
#include <string>
#include <unordered_map>

#include "ui/forms/MainMenu.h"
#include "ui/win32/Gdi.h"

namespace pelmo::win32ui {

class PopupMenus {
  public:
    static constexpr UINT kTrayMonitoring = 41000;
    static constexpr UINT kTrayExit = 41001;

    PopupMenus(UINT commandBase, HFONT font);
    ~PopupMenus();
    PopupMenus(const PopupMenus&) = delete;
    PopupMenus& operator=(const PopupMenus&) = delete;

    HMENU popup(int index) const { return popups_[static_cast<std::size_t>(index)]; }
    HMENU tray() const { return tray_; }

    // The entries' background and text; a text that would not read on it is drawn
    // black or white.
    void setColours(COLORREF back, COLORREF fore);
    void setChecked(UINT command, bool checked);
    void setCaption(UINT command, const std::wstring& caption);
    // The check mark of the style entries: only index's.
    void checkStyle(int index);

    // Shows a menu at a screen point and returns the chosen command (0: none).
    UINT track(HMENU menu, HWND owner, POINT screen) const;

    // WM_MEASUREITEM and WM_DRAWITEM for the menus' items; false when the item is
    // not one of these menus'.
    bool measure(MEASUREITEMSTRUCT& item) const;
    bool draw(const DRAWITEMSTRUCT& item) const;

  private:
    void add(HMENU menu, UINT command, const std::wstring& caption);
    void addSeparator(HMENU menu);

    UINT base_;
    HFONT font_;
    std::array<HMENU, 4> popups_{};
    HMENU tray_ = nullptr;
    COLORREF back_ = RGB(64, 64, 64);
    COLORREF fore_ = RGB(255, 255, 255);
    Brush backBrush_;
    // Captions and check marks by command (owner-drawn items keep no text).
    std::unordered_map<UINT, std::wstring> captions_;
    std::unordered_map<UINT, bool> checked_;
};

}  // namespace pelmo::win32ui
