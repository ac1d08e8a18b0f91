#pragma once

// A small picture of the chat client's toolbar beside each option of where its
// mobile-SMS icon sits: the icons in their order, the SMS icon ringed in red. The
// right-hand toolbar has the customer-service button before it.

#include <windows.h>

#include "ui/win32/Window.h"

namespace pelmo::win32ui {

class ToolStripPicture : public Window {
  public:
    static constexpr const wchar_t* kClass = L"Pelmo_ToolStripPicture";
    ToolStripPicture(HWND parent, const RECT& place, bool withServiceButton, HFONT font);

  private:
    void paint(HDC dc, const RECT& r) const;
    bool withServiceButton_;
    HFONT font_;
};

}  // namespace pelmo::win32ui
