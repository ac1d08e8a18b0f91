#include "ui/win32/DialogWindow.h"

#include "platform/win32/AnsiText.h"
#include "ui/forms/SkinSettings.h"
#include "ui/forms/Twips.h"

namespace pelmo::win32ui {

namespace {
constexpr const wchar_t* kClass = L"Pelmo_Dialog";
// Controls lie below the caption bar: their twips count from its lower edge.
constexpr int kCaptionTwips = 0;
}  // namespace

DialogWindow::DialogWindow(HWND owner, std::string_view title, int widthTwips, int heightTwips,
                           const std::filesystem::path& skinFolder, HFONT font)
    : font_(font) {
    {
        WindowDc screen(nullptr);
        dpi_ = GetDeviceCaps(screen.get(), LOGPIXELSX);
    }
    registerClass(kClass);
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        PaintDc paint(hwnd());
        skinFrame_->paint(paint.get());
        if (painted_) painted_(paint.get());
        return 0;
    });
    on(WM_LBUTTONDOWN, [this](WPARAM, LPARAM) {
        ReleaseCapture();
        SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    });
    on(WM_MOUSEMOVE, [this](WPARAM, LPARAM) {
        for (auto& [id, b] : buttons_) b->dropHover();
        return 0;
    });
    on(WM_CLOSE, [this](WPARAM, LPARAM) {
        close();
        return 0;
    });
    create(kClass, win32::wideFromUtf8(title), WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOPMOST, 0, 0,
           forms::twipsToPixels(widthTwips, dpi_), forms::twipsToPixels(heightTwips, dpi_), owner);
    skinFrame_ = std::make_unique<SkinFrame>(*this, title, font_);
    skinFrame_->onClose([this] { close(); });
    skin(skinFolder);
}

DialogWindow::~DialogWindow() = default;

std::optional<std::pair<COLORREF, COLORREF>> DialogWindow::ownColours() const {
    return std::make_pair(skinFrame_->captionColor(), skinFrame_->backColor());
}

RECT DialogWindow::twips(int left, int top, int width, int height) const {
    const int l = forms::twipsToPixels(left, dpi_);
    const int t = forms::twipsToPixels(top + kCaptionTwips, dpi_);
    return {l, t, l + forms::twipsToPixels(width, dpi_), t + forms::twipsToPixels(height, dpi_)};
}

void DialogWindow::build(std::span<const ControlSpec> specs) {
    for (const ControlSpec& c : specs) {
        HWND parent = hwnd();
        for (auto& [id, f] : frames_) {
            if (id == c.parentFrame) parent = f->hwnd();
        }
        const RECT r = twips(c.left, c.top, c.width, c.height);
        const std::wstring caption = win32::wideFromUtf8(c.caption);
        HWND made = nullptr;
        switch (c.kind) {
            case ControlKind::Frame: {
                auto frame = std::make_unique<StatusFrame>(parent, c.caption, r, font_);
                made = frame->hwnd();
                SetWindowLongPtrW(made, GWLP_ID, c.id);
                frames_.emplace_back(c.id, std::move(frame));
                break;
            }
            case ControlKind::Button: {
                auto button = std::make_unique<SkinButton>(parent, c.caption, r, font_);
                made = button->hwnd();
                SetWindowLongPtrW(made, GWLP_ID, c.id);
                buttons_.emplace_back(c.id, std::move(button));
                break;
            }
            case ControlKind::Label:
                made = createChild(L"Static", caption, SS_LEFT | SS_NOPREFIX, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent, c.id);
                break;
            case ControlKind::Edit:
                made =
                    createChild(L"Edit", caption, ES_AUTOHSCROLL | WS_TABSTOP, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent, c.id, WS_EX_CLIENTEDGE);
                break;
            case ControlKind::CheckBox:
                made = createChild(L"Button", caption, BS_AUTOCHECKBOX | WS_TABSTOP, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent, c.id);
                break;
            case ControlKind::OptionButton:
                made = createChild(L"Button", caption, BS_AUTORADIOBUTTON | WS_TABSTOP, r.left,
                                   r.top, r.right - r.left, r.bottom - r.top, parent, c.id);
                break;
        }
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        controls_.emplace_back(c.id, made);
    }
}

void DialogWindow::skin(const std::filesystem::path& folder) {
    const forms::SkinSettings s = forms::readSkinSettings(folder);
    const auto colour = [](std::int64_t v) { return static_cast<COLORREF>(v & 0xFFFFFF); };
    const COLORREF back = colour(s.formBackColor);
    const COLORREF fore = colour(s.menuForeColor);
    skinFrame_->loadSkin(folder, back, s.captionTop, colour(s.captionColor));
    for (auto& [id, b] : buttons_) b->loadSkin(folder, colour(s.buttonForeColor), back);
    for (auto& [id, f] : frames_) f->setColours(back, fore);
    for (auto& [id, w] : controls_) {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (lstrcmpiW(cls, L"Static") != 0 && lstrcmpiW(cls, L"Button") != 0) continue;
        HWND parent = GetParent(w);
        // Labels, frames, option buttons and check boxes: background and text of the skin.
        Window* owner = this;
        for (auto& [fid, f] : frames_) {
            if (f->hwnd() == parent) owner = f.get();
        }
        owner->setChildColours(w, fore, back);
    }
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HWND DialogWindow::control(int id) const {
    for (auto& [cid, w] : controls_) {
        if (cid == id) return w;
    }
    return nullptr;
}

SkinButton* DialogWindow::button(int id) const {
    for (auto& [bid, b] : buttons_) {
        if (bid == id) return b.get();
    }
    return nullptr;
}

void DialogWindow::onButton(int id, std::function<void()> handler) {
    if (SkinButton* b = button(id)) b->onClick(std::move(handler));
}

void DialogWindow::close() {
    ShowWindow(hwnd(), SW_HIDE);
    // The owner of this object destroys it; the handler must be the last thing run.
    if (auto closed = std::move(closed_)) closed();
}

void DialogWindow::showCentred() {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    SetWindowPos(hwnd(), HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd());
}

std::string DialogWindow::text(int id) const {
    return win32::utf8FromWide(windowText(control(id)));
}

void DialogWindow::setText(int id, std::string_view utf8) { setWindowText(control(id), utf8); }

bool DialogWindow::checked(int id) const {
    return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void DialogWindow::setChecked(int id, bool on) {
    SendMessageW(control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace pelmo::win32ui
