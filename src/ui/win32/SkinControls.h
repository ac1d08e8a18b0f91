#pragma once

// The skin kit's controls drawn with GDI from the skin folder's images, each a
// child window of its own class so that other programs (and the tests) find them
// by class and caption and drive them with window messages.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/SkinImage.h"
#include "ui/win32/Window.h"

namespace pelmo::win32ui {

// ctrl_SkinableButton: normal, hover, pressed and disabled looks from the four
// strips of img_Buttons.bmp; the caption in ForeColor, bold, kept readable on each look. A click
// (or BM_CLICK from outside) runs the click handler.
class SkinButton : public Window {
  public:
    static constexpr const wchar_t* kClass = L"ctrl_SkinableButton";
    SkinButton(HWND parent, std::string_view caption, const RECT& place, HFONT font);

    // behind: the colour of the window under the button's transparent corners.
    void loadSkin(const std::filesystem::path& skinPath, COLORREF foreColor, COLORREF behind);
    // Normal look (drops a hover look kept after the pointer left).
    void dropHover();
    void setCaption(std::string_view caption);
    void onClick(std::function<void()> handler) { click_ = std::move(handler); }

  protected:
    // The caption's colour in the normal look.
    std::optional<std::pair<COLORREF, COLORREF>> ownColours() const override {
        return std::make_pair(fore_[0], behind_);
    }

  private:
    void paint(HDC dc);
    SkinImage image_;
    // ForeColor per look (normal, hover, pressed), or black or white where it would
    // not read on that look's picture.
    COLORREF fore_[3] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
    COLORREF behind_ = RGB(64, 64, 64);
    // The captions are drawn bold: the thin strokes of small Chinese text look faint
    // on a picture.
    Font font_;
    bool hover_ = false;
    bool pressed_ = false;
    std::function<void()> click_;
};

// ctrl_PullDownMenu: the menu bar; its captions side by side in ForeColor on
// BackColor. A click on caption n (from 1) runs the item handler with n.
class MenuBar : public Window {
  public:
    static constexpr const wchar_t* kClass = L"ctrl_PullDownMenu";
    MenuBar(HWND parent, const RECT& place, HFONT font);

    void addItem(std::string_view caption);
    // BackColor and ForeColor; a ForeColor that would not read on BackColor is drawn
    // black or white.
    void setColours(COLORREF back, COLORREF fore);
    void onItemClick(std::function<void(int)> handler) { click_ = std::move(handler); }
    // The item under a point of the bar (1..n), 0 for none.
    int itemAt(int x) const;
    // Left edge of item n in the bar's pixels.
    int itemLeft(int n) const;

  protected:
    std::optional<std::pair<COLORREF, COLORREF>> ownColours() const override {
        return std::make_pair(fore_, back_);
    }

  private:
    void paint(HDC dc);
    std::vector<std::wstring> items_;
    std::vector<int> lefts_;
    COLORREF back_ = RGB(0, 0, 0);
    COLORREF fore_ = RGB(255, 255, 255);
    HFONT font_;
    int hot_ = 0;
    std::function<void(int)> click_;
};

// ctrl_Panel: img_Panel.bmp's frame around a filling of BackColor.
class SkinPanel : public Window {
  public:
    static constexpr const wchar_t* kClass = L"ctrl_Panel";
    SkinPanel(HWND parent, const RECT& place);
    void loadSkin(const std::filesystem::path& skinPath, COLORREF backColor);
    // Pixels of the skin frame on each side.
    int frameWidth() const;

  private:
    SkinImage image_;
    COLORREF back_ = RGB(0, 0, 0);
};

// A status frame: a filled box with a thin border and its caption at the top left;
// the labels inside are its children. Clicks fall through to the window below.
class StatusFrame : public Window {
  public:
    static constexpr const wchar_t* kClass = L"Frame";
    StatusFrame(HWND parent, std::string_view caption, const RECT& place, HFONT font);
    void setColours(COLORREF back, COLORREF fore);
    COLORREF back() const { return back_; }
    COLORREF fore() const { return fore_; }

  protected:
    std::optional<std::pair<COLORREF, COLORREF>> ownColours() const override {
        return std::make_pair(fore_, back_);
    }

  private:
    COLORREF back_ = RGB(0, 0, 0);
    COLORREF fore_ = RGB(255, 255, 255);
    HFONT font_;
};

// The caption bar and border of a frameless window (ctrl_SkinableForm): caption
// images, border image, the title in CaptionColor at CaptionTop (black or white where
// CaptionColor would not read on the caption image's rows behind it), and a close box
// (a child of class "ctrl_SkinableForm_Close" that answers BM_CLICK) drawn from
// img_Button_Close.gif (normal, hover and pressed side by side).
class SkinFrame {
  public:
    SkinFrame(Window& window, std::string_view caption, HFONT font);
    ~SkinFrame();
    void loadSkin(const std::filesystem::path& skinPath, COLORREF backColor, int captionTop,
                  COLORREF captionColor);
    void onClose(std::function<void()> handler);
    // Paints background, caption bar and border over the whole client area.
    void paint(HDC dc) const;
    int captionHeight() const;
    int borderWidth() const;
    COLORREF backColor() const { return back_; }
    COLORREF captionColor() const { return captionColour_; }

  private:
    class CloseBox;
    Window& window_;
    std::wstring caption_;
    HFONT font_;
    SkinImage left_, centre_, right_, borders_, closeImage_;
    COLORREF back_ = RGB(64, 64, 64);
    COLORREF captionColour_ = RGB(255, 255, 255);
    int captionTop_ = 0;
    std::unique_ptr<CloseBox> close_;
};

}  // namespace pelmo::win32ui
