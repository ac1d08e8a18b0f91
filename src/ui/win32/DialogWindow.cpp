/*
 * Provides a skinned topmost popup dialog on a Win32 window class. build creates its controls from
 * a list of specs whose positions are in twips, and keeps frames, buttons and all controls by id.
 * Message handlers give it dialog keyboard behaviour: the default button for Enter, Escape through
 * IDCANCEL, and the focus restored on reactivation. takeKeys must be called from the message loop
 * so IsDialogMessageW sees keys for these dialogs. close hides the window and hands control to a
 * one-time closed handler, after which the owner may destroy the object.
 */
#include "ui/win32/DialogWindow.h"

#include <commctrl.h>

#include "platform/win32/AnsiText.h"
#include "ui/forms/Contrast.h"

namespace pelmo::win32ui {

namespace {
constexpr const wchar_t* kClass = L"Pelmo_Dialog";
}  // namespace

DialogWindow::DialogWindow(HWND owner, std::string_view title, int widthTwips, int heightTwips,
                           HFONT font)
    : font_(font) {
    // WM_CLOSE only hides the window through close and never lets the default handler destroy it.
    on(WM_CLOSE, [this](WPARAM, LPARAM) {
        close();
        return 0;
    });
    // Enter asks which button is the default: the one with the focus, else ours.
    on(DM_GETDEFID, [this](WPARAM, LPARAM) {
        // A focused button overrides the stored default. With buttons 1 and 2 and the focus on 2,
        // Enter picks 2. Zero means there is no default.
        int id = defaultButton_;
        HWND focus = GetFocus();
        for (auto& [bid, b] : buttons_) {
            if (b->hwnd() == focus) id = bid;
        }
        return id ? static_cast<LRESULT>(MAKELONG(id, DC_HASDEFID)) : LRESULT{0};
    });
    // The focus comes back where it was when the dialog is active again.
    on(WM_ACTIVATE, [this](WPARAM w, LPARAM) {
        // On deactivation the focused child is remembered, and a high word that is not zero means
        // the dialog is minimized, so nothing is focused then.
        if (LOWORD(w) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd(), focus)) focus_ = focus;
        } else if (!HIWORD(w)) {
            // The remembered control is used only if it still exists and is visible, and otherwise
            // the first tab stop is used.
            HWND to = focus_ && IsWindow(focus_) && IsWindowVisible(focus_) ? focus_ : firstStop();
            SetFocus(to);
        }
        return LRESULT{0};
    });
    // IsDialogMessageW turns Escape into IDCANCEL, so Escape closes the dialog.
    onCommand(IDCANCEL, [this](int) { close(); });
    createSkinned(kClass, win32::wideFromUtf8(title), WS_POPUP | WS_CLIPCHILDREN,
                  WS_EX_TOPMOST | WS_EX_CONTROLPARENT, widthTwips, heightTwips, owner, title,
                  font_);
    // The close box of the skinned frame also goes through close.
    frame().onClose([this] { close(); });
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::paintOver(HDC dc) {
    if (painted_) painted_(dc);
}

void DialogWindow::build(std::span<const ControlSpec> specs) {
    bool afterOption = false;
    for (const ControlSpec& c : specs) {
        // A control goes inside the frame whose id matches parentFrame, or else into the dialog,
        // so a frame must come before its children in specs.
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
                // The id lets the control's WM_COMMAND and the lookups find it.
                SetWindowLongPtrW(made, GWLP_ID, c.id);
                frames_.emplace_back(c.id, std::move(frame));
                break;
            }
            case ControlKind::Button: {
                SkinButton& button = addButton(c.caption, r, font_, parent);
                made = button.hwnd();
                SetWindowLongPtrW(made, GWLP_ID, c.id);
                buttons_.emplace_back(c.id, &button);
                // The first button in spec order becomes the default for Enter.
                if (!defaultButton_) defaultButton_ = c.id;
                // Enter comes as the button's command to the dialog.
                onCommand(c.id, [made](int) { SendMessageW(made, BM_CLICK, 0, 0); });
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
            case ControlKind::List: {
                // Registers the list's class; again is harmless.
                const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                                   ICC_LISTVIEW_CLASSES};
                InitCommonControlsEx(&classes);
                made = createChild(
                    WC_LISTVIEWW, caption,
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP,
                    r.left, r.top, r.right - r.left, r.bottom - r.top, parent, c.id,
                    WS_EX_CLIENTEDGE);
                ListView_SetExtendedListViewStyle(made, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
                break;
            }
        }
        // Option buttons in a row are one group (the arrow keys move in it); every
        // other control closes the group before it.
        const bool option = c.kind == ControlKind::OptionButton;
        // For Label, Option, Option, Edit, the label, the first option and the edit start groups,
        // and the second option joins the first.
        if (!option || !afterOption)
            SetWindowLongPtrW(made, GWL_STYLE, GetWindowLongPtrW(made, GWL_STYLE) | WS_GROUP);
        afterOption = option;
        // FALSE skips the redraw, since the control has not been painted yet.
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        controls_.emplace_back(c.id, made);
    }
}

HWND DialogWindow::firstStop() const {
    HWND first = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
    return first ? first : hwnd();
}

bool DialogWindow::takeKeys(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND active = GetActiveWindow();
    wchar_t cls[32] = {};
    // Keys are taken only when the active window has this dialog class, so other windows' keys
    // pass through untouched.
    if (!active || !GetClassNameW(active, cls, 32) || lstrcmpW(cls, kClass) != 0) return false;
    return IsDialogMessageW(active, &msg) != FALSE;
}

void DialogWindow::skin(const std::filesystem::path& folder) {
    const forms::SkinSettings s = loadSkin(folder);
    const COLORREF back = skinColour(s.formBackColor);
    const COLORREF fore = forms::ReadableTextColour(skinColour(s.menuForeColor), back);
    for (auto& [id, f] : frames_) f->setColours(back, fore);
    for (auto& [id, w] : controls_) {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        // List views take their colours through their own messages rather than the parent's colour
        // handling.
        if (lstrcmpiW(cls, WC_LISTVIEWW) == 0) {
            ListView_SetBkColor(w, back);
            ListView_SetTextBkColor(w, back);
            ListView_SetTextColor(w, fore);
            continue;
        }
        // Edit boxes keep their system colours.
        if (lstrcmpiW(cls, L"Static") != 0 && lstrcmpiW(cls, L"Button") != 0) continue;
        HWND parent = GetParent(w);
        // Labels, frames, option buttons and check boxes: background and text of the skin.
        Window* owner = this;
        // A control inside a frame is coloured through the frame, its parent, and any other
        // control through the dialog.
        for (auto& [fid, f] : frames_) {
            if (f->hwnd() == parent) owner = f.get();
        }
        owner->setChildColours(w, fore, back);
    }
    // RDW_ALLCHILDREN makes the children repaint with the new colours as well.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HWND DialogWindow::control(int id) const {
    for (auto& [cid, w] : controls_) {
        if (cid == id) return w;
    }
    // An unknown id gives null.
    return nullptr;
}

void DialogWindow::onButton(int id, std::function<void()> handler) {
    for (auto& [bid, b] : buttons_) {
        // An unknown id does nothing.
        if (bid == id) b->onClick(std::move(handler));
    }
}

void DialogWindow::closeOn(int buttonId) {
    onButton(buttonId, [this] { close(); });
}

void DialogWindow::close() {
    // The handler is moved out of closed_ first, so it runs at most once and is still valid if it
    // destroys this object.
    ShowWindow(hwnd(), SW_HIDE);
    // The owner of this object destroys it; the handler must be the last thing run.
    if (auto closed = std::move(closed_)) closed();
}

void DialogWindow::showCentred() {
    centre(SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd());
    // The focus is set only on the first showing, and later activations restore it through
    // WM_ACTIVATE.
    if (!focus_) {
        focus_ = firstStop();
        SetFocus(focus_);
    }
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
