/*
 * Draws a small mock toolbar entirely from GDI shapes at paint time, all sizes scaled from the
 * control's height. A vertical gradient strip with a rounded outline comes first. Then the icons
 * are drawn left to right, each step advancing x by a multiple of the icon size, so the optional
 * service icon pushes the ringed SMS icon further right. Ink scopes a pen and a brush to a single
 * shape. The control answers every hit test as transparent, so clicks reach the window beneath it.
 */
#include "ui/win32/ToolStripPicture.h"

#include "ui/win32/Gdi.h"
#include "ui/win32/SkinImage.h"

namespace pelmo::win32ui {

namespace {

// CLR_INVALID is not a colour any shape uses, so it marks the null stock brush for outline-only
// shapes.
constexpr COLORREF kHollow = CLR_INVALID;  // no filling

// Pen and brush for one shape, given back when it is drawn.
class Ink {
  public:
    // Members are built in declaration order and destroyed in reverse. The selections therefore
    // end before the pen and brush they hold are destroyed.
    Ink(HDC dc, COLORREF line, COLORREF fill, int width = 1)
        : pen_(CreatePen(PS_SOLID, width, line)),
          brush_(fill == kHollow ? nullptr : CreateSolidBrush(fill)),
          keepPen_(dc, pen_.get()),
          keepBrush_(dc, brush_ ? static_cast<HGDIOBJ>(brush_.get()) : GetStockObject(NULL_BRUSH)) {
    }

  private:
    Pen pen_;
    Brush brush_;
    Selection keepPen_;
    Selection keepBrush_;
};

}  // namespace

ToolStripPicture::ToolStripPicture(HWND parent, const RECT& p, bool withServiceButton, HFONT font)
    : withServiceButton_(withServiceButton), font_(font) {
    // The class is registered before create uses it.
    registerClass(kClass);
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        PaintDc paintDc(hwnd());
        RECT r{};
        GetClientRect(hwnd(), &r);
        paint(paintDc.get(), r);
        return 0;
    });
    // Erasing is skipped because the gradient fills the whole client rectangle.
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    // HTTRANSPARENT passes mouse input to the window underneath.
    on(WM_NCHITTEST, [](WPARAM, LPARAM) { return static_cast<LRESULT>(HTTRANSPARENT); });
    create(kClass, L"", WS_CHILD | WS_VISIBLE, 0, p.left, p.top, p.right - p.left, p.bottom - p.top,
           parent);
}

void ToolStripPicture::paint(HDC dc, const RECT& r) const {
    // The strip: a light blue shade from top to bottom, a thin frame.
    TRIVERTEX shade[2] = {{r.left, r.top, 0xFA00, 0xFB00, 0xFD00, 0},
                          {r.right, r.bottom, 0xCD00, 0xD800, 0xE800, 0}};
    // One rectangle from vertex 0 (top left) to vertex 1 (bottom right), shaded top to bottom.
    GRADIENT_RECT whole{0, 1};
    GradientFill(dc, shade, 2, &whole, 1, GRADIENT_FILL_RECT_V);
    {
        Ink ink(dc, RGB(140, 160, 190), kHollow);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, 6, 6);
    }
    const int h = r.bottom - r.top;
    // Icons take 62% of the height and are centred vertically. For h 40: icon 24, top r.top + 8,
    // and the first icon starts at r.left + 10.
    const int icon = h * 62 / 100;
    const int top = r.top + (h - icon) / 2;
    int x = r.left + h / 4;

    {  // Sound: a speaker with a wave.
        Ink ink(dc, RGB(60, 80, 110), RGB(90, 110, 140));
        // Six points as fractions of the icon: a box on the left widening into a cone on the
        // right.
        const POINT speaker[] = {{x, top + icon * 35 / 100},
                                 {x + icon * 3 / 10, top + icon * 35 / 100},
                                 {x + icon * 6 / 10, top + icon / 10},
                                 {x + icon * 6 / 10, top + icon * 9 / 10},
                                 {x + icon * 3 / 10, top + icon * 65 / 100},
                                 {x, top + icon * 65 / 100}};
        Polygon(dc, speaker, 6);
        Arc(dc, x + icon * 4 / 10, top + icon / 4, x + icon * 9 / 10, top + icon * 3 / 4,
            x + icon * 9 / 10, top + icon / 8, x + icon * 9 / 10, top + icon * 7 / 8);
    }
    // The next icon starts 1.25 icon sizes to the right.
    x += icon * 5 / 4;

    {  // The unread counter.
        Ink ink(dc, RGB(200, 120, 0), RGB(255, 236, 170));
        RECT counter{x, top, x + icon * 11 / 10, top + icon};
        RoundRect(dc, counter.left, counter.top, counter.right, counter.bottom, 5, 5);
        Selection keep(dc, font_);
        // A transparent background lets the pale counter fill show behind the digit.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(200, 120, 0));
        DrawTextW(dc, L"0", 1, &counter, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The following icon starts 0.3 icon sizes past the counter's right edge.
        x = counter.right + icon * 3 / 10;
    }

    if (withServiceButton_) {  // Customer service: a head with a headset.
        Ink ink(dc, RGB(30, 110, 60), RGB(120, 200, 140));
        Ellipse(dc, x + icon / 4, top, x + icon * 3 / 4, top + icon / 2);
        RoundRect(dc, x + icon / 10, top + icon * 55 / 100, x + icon * 9 / 10, top + icon, 4, 4);
        // Only when this icon is drawn does x move on, shifting the SMS icon right.
        x += icon * 13 / 10;
    }

    // The mobile-SMS icon, ringed: this is where the click lands.
    const RECT phone{x + icon / 5, top, x + icon / 5 + icon * 55 / 100, top + icon};
    {
        Ink ink(dc, RGB(40, 40, 40), RGB(70, 90, 120));
        RoundRect(dc, phone.left, phone.top, phone.right, phone.bottom, 4, 4);
    }
    {
        Ink ink(dc, RGB(170, 220, 255), RGB(170, 220, 255));
        Rectangle(dc, phone.left + icon * 8 / 100, phone.top + icon * 12 / 100,
                  phone.right - icon * 8 / 100, phone.bottom - icon * 4 / 10);
    }
    {
        // A hollow 2-pixel pen, so the phone stays visible inside the ring.
        Ink ink(dc, RGB(220, 30, 30), kHollow, 2);
        const int cx = (phone.left + phone.right) / 2;
        const int cy = (phone.top + phone.bottom) / 2;
        // The radius is 0.6 icon and the phone is 0.55 icon wide and 1 icon tall, so the ring
        // encloses it. For icon 24: phone 13x24, ring diameter 28.
        const int radius = icon * 6 / 10;
        Ellipse(dc, cx - radius, cy - radius, cx + radius, cy + radius);
    }
}

}  // namespace pelmo::win32ui
