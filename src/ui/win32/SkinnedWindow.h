#pragma once

// A frameless window of ours drawn by the skin kit: the main window and the
// dialogs. It holds what they share: the skin's caption bar, border and close box
// (SkinFrame), places in twips at the screen's dots per inch, dragging by the
// background, painting through an off-screen bitmap, the skinned buttons (their
// hover look dropped when the pointer moves over the window), the skin's colours
// (also as the answer to the colours query) and centring on the screen.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/forms/SkinSettings.h"
#include "ui/win32/SkinControls.h"
#include "ui/win32/Window.h"

namespace pelmo::win32ui {

// A colour as Settings.ini gives it, as a COLORREF.
inline COLORREF skinColour(std::int64_t value) { return static_cast<COLORREF>(value & 0xFFFFFF); }

class SkinnedWindow : public Window {
  public:
    ~SkinnedWindow() override;

    int dpi() const { return dpi_; }
    // Pixels of a place given in twips from the window's top left corner (the caption
    // bar is part of the window's client area).
    RECT twips(int left, int top, int width, int height) const;
    SkinFrame& frame() { return *frame_; }
    // Puts the window in the middle of the screen, in front; flags go to
    // SetWindowPos (SWP_SHOWWINDOW shows it too).
    void centre(UINT flags = 0);

  protected:
    SkinnedWindow();
    // Creates the window (a popup of the class, registered once) with its size in
    // twips, then its skin frame with the caption drawn in the caption bar.
    void createSkinned(const wchar_t* className, const std::wstring& title, DWORD style,
                       DWORD exStyle, int widthTwips, int heightTwips, HWND owner,
                       std::string_view caption, HFONT font);
    // A skinned button of the window at a place in pixels; it takes the skin with
    // the window.
    SkinButton& addButton(std::string_view caption, const RECT& place, HFONT font,
                          HWND parent = nullptr);
    // The skin of a folder on the frame and the buttons; what Settings.ini gives, for
    // the rest of the window's colours.
    forms::SkinSettings loadSkin(const std::filesystem::path& skinFolder);
    // Draws over the skin's background, below the children.
    virtual void paintOver(HDC) {}

    std::optional<std::pair<COLORREF, COLORREF>> ownColours() const override;

  private:
    int dpi_ = 96;
    std::unique_ptr<SkinFrame> frame_;
    std::vector<std::unique_ptr<SkinButton>> buttons_;
};

}  // namespace pelmo::win32ui
