/*
 * Custom-painted controls for the skinned windows: a button, a menu bar, a panel, a titled frame,
 * and the caption bar with its close box for a skinned window. Each registers a class, paints
 * through paintBuffered and returns 1 from WM_ERASEBKGND, so nothing is erased before the buffered
 * paint. loadSkin loads each control's images from a skin folder, and when an image is absent each
 * control draws a plain fallback. Text colours go through the forms contrast helpers to stay
 * readable on the background or on the skin pixels behind the text. Hover and press state for the
 * button and close box live in bools that trackPresses keeps.
 */
#include "ui/win32/SkinControls.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/win32/AnsiText.h"
#include "ui/forms/Contrast.h"

namespace pelmo::win32ui {

namespace {

// The button image is split into kLooks equal vertical strips, indexed by these values.
enum Look { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kLooks = 4 };
// The nine-slice corner size in px, also the inset of the caption band and of the focus rectangle.
constexpr int kButtonCorner = 6;
constexpr int kMenuGap = 18;       // px between menu captions
constexpr int kCaptionMargin = 6;  // px right of the close box

RECT clientRect(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

// fore, or black or white where it would not read on the picture's colours in part.
COLORREF readableOver(COLORREF fore, const SkinImage& picture, const RECT& part) {
    const std::vector<COLORREF> colours = picture.colours(part);
    // Widened to 32-bit values because forms::ReadableOnAll takes them.
    const std::vector<std::uint32_t> backs(colours.begin(), colours.end());
    return static_cast<COLORREF>(forms::ReadableOnAll(fore, backs));
}

// The height of a line of text in the font, in pixels.
int lineHeight(HFONT font) {
    WindowDc screen(nullptr);
    Selection keep(screen.get(), font);
    TEXTMETRICW m{};
    // Falls back to 16 px when the metrics cannot be read.
    return GetTextMetricsW(screen.get(), &m) ? m.tmHeight : 16;
}

void drawText(HDC dc, const std::wstring& text, RECT r, COLORREF colour, HFONT font, UINT format) {
    Selection keep(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

// The hover and pressed looks of a drawn button; act runs when it is pressed and let
// go over it, as a system button does.
void trackPresses(Window& w, bool& hover, bool& pressed, std::function<void()> act) {
    // hover, pressed and w are captured by reference, so they must live as long as the window's
    // handlers; callers pass their own members.
    w.on(WM_MOUSEMOVE, [&w, &hover](WPARAM, LPARAM) {
        if (!hover) {
            hover = true;
            // Leave tracking is asked for once per entry. WM_MOUSELEAVE clears hover, so the next
            // move asks again.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, w.hwnd(), 0};
            TrackMouseEvent(&track);
            InvalidateRect(w.hwnd(), nullptr, FALSE);
        }
        return LRESULT{0};
    });
    w.on(WM_MOUSELEAVE, [&w, &hover](WPARAM, LPARAM) {
        hover = false;
        InvalidateRect(w.hwnd(), nullptr, FALSE);
        return LRESULT{0};
    });
    w.on(WM_LBUTTONDOWN, [&w, &pressed](WPARAM, LPARAM) {
        pressed = true;
        // With the capture held, the button-up arrives even when it is released outside.
        SetCapture(w.hwnd());
        InvalidateRect(w.hwnd(), nullptr, FALSE);
        return LRESULT{0};
    });
    w.on(WM_LBUTTONUP, [&w, &pressed, act = std::move(act)](WPARAM, LPARAM l) {
        const bool was = pressed;
        pressed = false;
        ReleaseCapture();
        InvalidateRect(w.hwnd(), nullptr, FALSE);
        RECT r{};
        GetClientRect(w.hwnd(), &r);
        const POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        // Example: pressed inside, dragged out and released gives no act, and a release with no
        // press here gives none either.
        if (was && PtInRect(&r, pt)) act();
        return LRESULT{0};
    });
}

}  // namespace

// --- ctrl_SkinableButton ------------------------------------------------------------

SkinButton::SkinButton(HWND parent, std::string_view caption, const RECT& p, HFONT font) {
    LOGFONTW bold{};
    // A bold copy of the given font, owned by font_; the caller's font is left as it is.
    GetObjectW(font, sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    font_.reset(CreateFontIndirectW(&bold));
    registerClass(kClass, CS_DBLCLKS, LoadCursorW(nullptr, IDC_HAND));
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        paintBuffered(hwnd(), [this](HDC dc, const RECT&) { paint(dc); });
        return 0;
    });
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    trackPresses(*this, hover_, pressed_, [this] {
        if (click_) click_();
    });
    on(BM_CLICK, [this](WPARAM, LPARAM) {
        // Takes the same click_ path as a mouse or Space press, but nothing happens while
        // disabled.
        if (IsWindowEnabled(hwnd()) && click_) click_();
        return 0;
    });
    on(WM_ENABLE, [this](WPARAM, LPARAM) {
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
    });
    // A push button to the dialog keys: Tab stops here, Enter and Space press it
    // (Enter through the dialog, which asks its default button).
    on(WM_GETDLGCODE,
       [](WPARAM, LPARAM) { return static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON); });
    const auto redraw = [this](WPARAM, LPARAM) {
        InvalidateRect(hwnd(), nullptr, FALSE);
        return LRESULT{0};
    };
    on(WM_SETFOCUS, redraw);
    on(WM_KILLFOCUS, [this](WPARAM, LPARAM) {
        // Losing focus in the middle of a Space press cancels it without a click.
        pressed_ = false;
        InvalidateRect(hwnd(), nullptr, FALSE);
        return LRESULT{0};
    });
    on(WM_KEYDOWN, [this](WPARAM key, LPARAM) {
        // !pressed_ keeps key repeat from redrawing on every repeat.
        if (key == VK_SPACE && !pressed_) {
            pressed_ = true;
            InvalidateRect(hwnd(), nullptr, FALSE);
        }
        return LRESULT{0};
    });
    on(WM_KEYUP, [this](WPARAM key, LPARAM) {
        // Only a Space release whose press began here clicks.
        if (key != VK_SPACE || !pressed_) return LRESULT{0};
        pressed_ = false;
        InvalidateRect(hwnd(), nullptr, FALSE);
        if (IsWindowEnabled(hwnd()) && click_) click_();
        return LRESULT{0};
    });
    on(WM_SETTEXT, [this](WPARAM w, LPARAM l) {
        // The default procedure stores the text; the repaint then shows it.
        const LRESULT r = DefWindowProcW(hwnd(), WM_SETTEXT, w, l);
        InvalidateRect(hwnd(), nullptr, FALSE);
        return r;
    });
    create(kClass, win32::wideFromUtf8(caption), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, p.left,
           p.top, p.right - p.left, p.bottom - p.top, parent);
}

void SkinButton::loadSkin(const std::filesystem::path& skinPath, COLORREF foreColor,
                          COLORREF behind) {
    image_ = SkinImage(skinPath, L"img_Buttons.bmp");
    // Colours are worked out for normal, hover and pressed only, because paint uses a fixed grey
    // when disabled.
    for (int look = kNormal; look <= kPressed; ++look) {
        // The rows the caption stands on, inside the corners.
        RECT band = image_.verticalStrip(look, kLooks);
        // Example: a strip 40 px tall gives quarter 10, so the band covers rows 10 to 30, 6 px in
        // from each side.
        const int quarter = (band.bottom - band.top) / 4;
        band = {band.left + kButtonCorner, band.top + quarter, band.right - kButtonCorner,
                band.bottom - quarter};
        // With no image, foreColor is used as given.
        fore_[look] = image_ ? readableOver(foreColor, image_, band) : foreColor;
    }
    behind_ = behind;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void SkinButton::dropHover() {
    if (!hover_) return;
    hover_ = false;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void SkinButton::setCaption(std::string_view caption) { setWindowText(hwnd(), caption); }

void SkinButton::paint(HDC dc) {
    const RECT r = clientRect(hwnd());
    const bool enabled = IsWindowEnabled(hwnd());
    // Precedence: disabled, then pressed, then hover, then normal.
    const int look = !enabled ? kDisabled : pressed_ ? kPressed : hover_ ? kHover : kNormal;
    // What shows through the skin's transparent corners is the window behind.
    fillRect(dc, r, behind_);
    if (image_) {
        image_.drawNineSlice(dc, r, image_.verticalStrip(look, kLooks), kButtonCorner);
    } else {
        fillRect(dc, r,
                 look == kPressed ? RGB(190, 190, 190)
                 : look == kHover ? RGB(236, 236, 236)
                                  : RGB(222, 222, 222));
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    RECT text = r;
    // A 1 px shift of the caption for the pressed look.
    if (look == kPressed) OffsetRect(&text, 1, 1);
    const COLORREF fore = look == kDisabled ? RGB(128, 128, 128) : fore_[look];
    drawText(dc, windowText(hwnd()), text, fore, font_.get(),
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == hwnd()) {
        RECT focus = r;
        InflateRect(&focus, -kButtonCorner, -kButtonCorner);
        // A button smaller than its two corners gets no focus rectangle.
        if (focus.right > focus.left && focus.bottom > focus.top) {
            // DrawFocusRect draws in the DC's text and background colours, so these are set to
            // black and white before it is called.
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            DrawFocusRect(dc, &focus);
        }
    }
}

// --- ctrl_PullDownMenu ---------------------------------------------------------------

MenuBar::MenuBar(HWND parent, const RECT& p, HFONT font) : font_(font) {
    registerClass(kClass, CS_DBLCLKS, LoadCursorW(nullptr, IDC_HAND));
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        paintBuffered(hwnd(), [this](HDC dc, const RECT&) { paint(dc); });
        return 0;
    });
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    on(WM_MOUSEMOVE, [this](WPARAM, LPARAM l) {
        // Items count from 1; 0 means none is hot.
        const int hot = itemAt(GET_X_LPARAM(l));
        if (hot != hot_) {
            hot_ = hot;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd(), 0};
            TrackMouseEvent(&track);
            InvalidateRect(hwnd(), nullptr, FALSE);
        }
        return 0;
    });
    on(WM_MOUSELEAVE, [this](WPARAM, LPARAM) {
        hot_ = 0;
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
    });
    on(WM_LBUTTONUP, [this](WPARAM, LPARAM l) {
        const int n = itemAt(GET_X_LPARAM(l));
        // A release in no item's range gives 0, and nothing is called.
        if (n > 0 && click_) click_(n);
        return 0;
    });
    create(kClass, L"", WS_CHILD | WS_VISIBLE, 0, p.left, p.top, p.right - p.left, p.bottom - p.top,
           parent);
}

void MenuBar::addItem(std::string_view caption) {
    items_.push_back(win32::wideFromUtf8(caption));
    // lefts_ is rebuilt on each add and holds one more entry than items_, the right end of the
    // last caption.
    lefts_.clear();
    WindowDc dc(hwnd());
    Selection keep(dc.get(), font_);
    int x = 6;
    for (const auto& item : items_) {
        lefts_.push_back(x);
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), item.c_str(), static_cast<int>(item.size()), &size);
        // Example: captions 30 and 40 px wide give lefts 6, 54 and 112.
        x += size.cx + kMenuGap;
    }
    lefts_.push_back(x);
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void MenuBar::setColours(COLORREF back, COLORREF fore) {
    back_ = back;
    fore_ = static_cast<COLORREF>(forms::ReadableTextColour(fore, back));
    InvalidateRect(hwnd(), nullptr, FALSE);
}

int MenuBar::itemAt(int x) const {
    for (std::size_t i = 0; i + 1 < lefts_.size(); ++i) {
        // Ranges are shifted left by half the gap. Example: with lefts 6, 54 and 112, item 1
        // covers x from -3 to 44 and item 2 from 45 to 102.
        if (x >= lefts_[i] - kMenuGap / 2 && x < lefts_[i + 1] - kMenuGap / 2)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int MenuBar::itemLeft(int n) const {
    // Returns 0 for n outside 1 to the item count, including when no items exist.
    if (n < 1 || static_cast<std::size_t>(n) >= lefts_.size()) return 0;
    return lefts_[static_cast<std::size_t>(n) - 1];
}

void MenuBar::paint(HDC dc) {
    const RECT r = clientRect(hwnd());
    fillRect(dc, r, back_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The highlight fills the item's hit range less 2 px each side, from row 1 to one above
        // the bottom.
        RECT cell{lefts_[i] - kMenuGap / 2 + 2, 1, lefts_[i + 1] - kMenuGap / 2 - 2, r.bottom - 1};
        COLORREF colour = fore_;
        if (static_cast<int>(i) + 1 == hot_) {
            // The hot caption in the style's colours turned round.
            fillRect(dc, cell, fore_);
            colour = back_;
        }
        RECT text{lefts_[i], 0, lefts_[i + 1], r.bottom};
        drawText(dc, items_[i], text, colour, font_, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

// --- ctrl_Panel -------------------------------------------------------------------------

SkinPanel::SkinPanel(HWND parent, const RECT& p) {
    registerClass(kClass);
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        paintBuffered(hwnd(), [this](HDC dc, const RECT& r) {
            fillRect(dc, r, back_);
            if (image_)
                image_.drawNineSlice(dc, r, {0, 0, image_.width(), image_.height()}, frameWidth(),
                                     false);
        });
        return 0;
    });
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    create(kClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, p.left, p.top, p.right - p.left,
           p.bottom - p.top, parent);
}

void SkinPanel::loadSkin(const std::filesystem::path& skinPath, COLORREF backColor) {
    image_ = SkinImage(skinPath, L"img_Panel.bmp");
    back_ = backColor;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Example: a 30 px wide image gives a 10 px frame, an image under 3 px gives 1, and no image gives
// 2.
int SkinPanel::frameWidth() const { return image_ ? std::max(1, image_.width() / 3) : 2; }

// --- status frame -----------------------------------------------------------------------

StatusFrame::StatusFrame(HWND parent, std::string_view caption, const RECT& p, HFONT font)
    : font_(font) {
    registerClass(kClass);
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        paintBuffered(hwnd(), [this](HDC dc, const RECT& r) {
            fillRect(dc, r, back_);
            const std::wstring title = windowText(hwnd());
            SIZE size{};
            {
                Selection keep(dc, font_);
                GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &size);
            }
            // A border line in the text's colour, broken by the caption if there is one.
            const int mid = size.cy / 2;
            // With no title, the top line's last stretch ends at 14 - 6 = 8, where it began, so no
            // gap is left.
            if (title.empty()) size.cx = -6;
            const Pen pen(CreatePen(PS_SOLID, 1, fore_));
            Selection keepPen(dc, pen.get());
            MoveToEx(dc, 8, mid, nullptr);
            LineTo(dc, 4, mid);
            LineTo(dc, 4, r.bottom - 4);
            LineTo(dc, r.right - 4, r.bottom - 4);
            LineTo(dc, r.right - 4, mid);
            // Example: a 50 px caption leaves the top edge open from 8 to 64, and the text is
            // drawn from 11 to 63.
            LineTo(dc, 14 + size.cx, mid);
            RECT text{11, 0, 11 + size.cx + 2, size.cy};
            drawText(dc, title, text, fore_, font_, DT_LEFT | DT_TOP | DT_SINGLELINE);
        });
        return 0;
    });
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    // Mouse input passes through the frame to the window beneath it.
    on(WM_NCHITTEST, [](WPARAM, LPARAM) { return static_cast<LRESULT>(HTTRANSPARENT); });
    // Tab goes through the controls inside it as through the dialog's own.
    create(kClass, win32::wideFromUtf8(caption), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
           WS_EX_CONTROLPARENT, p.left, p.top, p.right - p.left, p.bottom - p.top, parent);
}

void StatusFrame::setColours(COLORREF back, COLORREF fore) {
    back_ = back;
    fore_ = fore;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// --- ctrl_SkinableForm ----------------------------------------------------------------------

class SkinFrame::CloseBox : public Window {
  public:
    static constexpr const wchar_t* kClass = L"ctrl_SkinableForm_Close";
    CloseBox(HWND parent, SkinFrame& frame) : frame_(frame) {
        registerClass(kClass, CS_DBLCLKS, LoadCursorW(nullptr, IDC_HAND));
        on(WM_PAINT, [this](WPARAM, LPARAM) {
            paintBuffered(hwnd(), [this](HDC dc, const RECT& r) { paint(dc, r); });
            return 0;
        });
        on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
        // Pressed here and let go here closes, as a button does.
        trackPresses(*this, hover_, pressed_, [this] {
            if (close_) close_();
        });
        on(BM_CLICK, [this](WPARAM, LPARAM) {
            if (close_) close_();
            return 0;
        });
        create(kClass, L"关闭", WS_CHILD | WS_VISIBLE, 0, 0, 0, 18, 18, parent);
    }
    std::function<void()> close_;

  private:
    void paint(HDC dc, const RECT& r) {
        // The caption bar behind it, then the skin's button in its look, or a drawn
        // glyph in the caption's colour when the skin has no button image.
        const RECT inParent = [&] {
            RECT p = r;
            MapWindowPoints(hwnd(), GetParent(hwnd()), reinterpret_cast<POINT*>(&p), 2);
            return p;
        }();
        // Shifting the origin lets frame_.paint draw the parent's caption bar in the parent's
        // coordinates, so the part under the box shows inside it.
        SetViewportOrgEx(dc, -inParent.left, -inParent.top, nullptr);
        frame_.paint(dc);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        // 0 normal, 1 hover and 2 pressed: the index into the image's three horizontal strips.
        const int look = pressed_ ? 2 : hover_ ? 1 : 0;
        if (frame_.closeImage_) {
            frame_.closeImage_.draw(dc, r, frame_.closeImage_.horizontalStrip(look, 3));
            return;
        }
        const COLORREF glyph = frame_.captionColour_;
        // The outline appears only while hovered or pressed.
        if (look > 0) {
            const Pen edge(CreatePen(PS_SOLID, 1, glyph));
            Selection keepPen(dc, edge.get());
            Selection keepBrush(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
        const Pen pen(CreatePen(PS_SOLID, 2, glyph));
        Selection keep(dc, pen.get());
        const int m = 5;
        MoveToEx(dc, r.left + m, r.top + m, nullptr);
        LineTo(dc, r.right - m, r.bottom - m);
        MoveToEx(dc, r.right - m, r.top + m, nullptr);
        LineTo(dc, r.left + m, r.bottom - m);
    }
    SkinFrame& frame_;
    bool hover_ = false;
    bool pressed_ = false;
};

SkinFrame::SkinFrame(Window& window, std::string_view caption, HFONT font)
    : window_(window), caption_(win32::wideFromUtf8(caption)), font_(font) {
    // The box is made at 0, 0 and 18 by 18 px; loadSkin is what positions and sizes it.
    close_ = std::make_unique<CloseBox>(window.hwnd(), *this);
}

SkinFrame::~SkinFrame() = default;

void SkinFrame::loadSkin(const std::filesystem::path& skinPath, COLORREF backColor, int captionTop,
                         COLORREF captionColor) {
    left_ = SkinImage(skinPath, L"img_Caption_Left.bmp");
    centre_ = SkinImage(skinPath, L"img_Caption_Center.bmp");
    right_ = SkinImage(skinPath, L"img_Caption_Right.bmp");
    borders_ = SkinImage(skinPath, L"img_Borders.bmp");
    const auto closeGif = forms::readGif(skinPath / "img_Button_Close.gif");
    // A missing or unreadable gif leaves an empty image, so the box draws its glyph.
    closeImage_ = closeGif ? SkinImage(*closeGif) : SkinImage();
    back_ = backColor;
    captionTop_ = captionTop;
    // The title reads on the caption bar's rows behind it.
    const int textTop = captionTop > 0 ? captionTop - 2 : 0;
    captionColour_ = centre_
                         ? readableOver(captionColor, centre_,
                                        {0, textTop, centre_.width(), textTop + lineHeight(font_)})
                         : captionColor;
    // The image holds three looks side by side: normal, hover, pressed.
    const RECT r = clientRect(window_.hwnd());
    const int h = captionHeight();
    // Example: with no images, h is 26, so the box is max(14, 16) = 16 px square, placed 6 px from
    // the right edge and (26 - 16) / 2 = 5 px down.
    const int fallback = std::max(14, h - 10);
    const int w = closeImage_ ? std::max(1, closeImage_.width() / 3) : fallback;
    const int bh = closeImage_ ? closeImage_.height() : fallback;
    SetWindowPos(close_->hwnd(), HWND_TOP, r.right - w - kCaptionMargin, std::max(0, (h - bh) / 2),
                 w, bh, 0);
    InvalidateRect(window_.hwnd(), nullptr, TRUE);
    // The box paints part of the caption bar behind it, so it is repainted along with the window.
    InvalidateRect(close_->hwnd(), nullptr, TRUE);
}

void SkinFrame::onClose(std::function<void()> handler) { close_->close_ = std::move(handler); }

int SkinFrame::captionHeight() const { return centre_ ? centre_.height() : 26; }

int SkinFrame::borderWidth() const {
    // A third of the borders image's width, or 2 px when there is no image or it is narrower than
    // 3.
    return borders_ && borders_.width() >= 3 ? borders_.width() / 3 : 2;
}

void SkinFrame::paint(HDC dc) const {
    const RECT r = clientRect(window_.hwnd());
    fillRect(dc, r, back_);
    const int h = captionHeight();
    const RECT bar{0, 0, r.right, h};
    if (centre_) {
        drawThreeSlice(dc, bar, left_, centre_, right_);
    } else {
        fillRect(dc, bar, RGB(40, 40, 40));
    }
    if (borders_) {
        // The top edge belongs to the caption bar.
        const int b = borderWidth();
        // The frame starts b above the bar's bottom, but the clip starts at h, so the caption bar
        // is kept clear of the border image.
        const RECT frame{0, h - b, r.right, r.bottom};
        const HRGN clip = CreateRectRgn(0, h, r.right, r.bottom);
        // Saving and restoring the DC removes the clip before the icon and title are drawn.
        SaveDC(dc);
        ExtSelectClipRgn(dc, clip, RGN_AND);
        borders_.drawNineSlice(dc, frame, {0, 0, borders_.width(), borders_.height()}, b, false);
        RestoreDC(dc, -1);
        DeleteObject(clip);
    }
    // The class's small icon, drawn 16 px square and centred in the bar; when present it moves the
    // title right by 21 px.
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(window_.hwnd(), GCLP_HICONSM));
    int x = 10;
    if (icon) {
        DrawIconEx(dc, x, (h - 16) / 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
        x += 21;
    }
    // The 40 px right margin keeps the title clear of the close box.
    RECT text{x, captionTop_ > 0 ? captionTop_ - 2 : 0, r.right - 40, h};
    drawText(dc, caption_, text, captionColour_, font_,
             DT_LEFT | DT_SINGLELINE | (captionTop_ > 0 ? DT_TOP : DT_VCENTER));
}

}  // namespace pelmo::win32ui
