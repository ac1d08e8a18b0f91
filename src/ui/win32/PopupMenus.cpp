/*
 * Builds the main menu's pop-ups and the tray menu as owner-drawn items and paints them. The
 * constructor makes one pop-up per menu-bar entry from forms::MenuEntries: each item's id is its
 * command number, and its caption goes into captions_. Separators all get id 0. Owner-drawn items
 * keep no text, so measure and draw look the caption and check state up by item id, and setCaption
 * and setChecked only change those maps. setColours installs one background brush on every menu,
 * and track shows a menu and returns the command chosen.
 */
#include "ui/win32/PopupMenus.h"

#include "platform/win32/AnsiText.h"
#include "ui/forms/Contrast.h"
#include "ui/win32/SkinImage.h"

namespace pelmo::win32ui {

namespace {
// Every separator has id 0, which measure and draw test before any caption lookup. It is also what
// track returns when nothing is chosen, and a disabled separator cannot be chosen.
constexpr UINT kSeparatorId = 0;
// Pixels kept left of each caption for the check mark. Both measure and draw use it, so the
// measured width matches the drawn layout.
constexpr int kCheckColumn = 20;
}  // namespace

PopupMenus::PopupMenus(UINT commandBase, HFONT font) : base_(commandBase), font_(font) {
    // popups_ has four slots, so the menu bar's item count must not exceed four.
    for (int i = 0; i < forms::kMenuBarItems; ++i) {
        HMENU menu = CreatePopupMenu();
        popups_[static_cast<std::size_t>(i)] = menu;
        for (const auto& entry : forms::MenuEntries(i)) {
            if (entry.command == forms::MenuCommand::None) {
                addSeparator(menu);
            } else {
                add(menu, base_ + static_cast<UINT>(entry.command),
                    win32::wideFromUtf8(entry.caption));
            }
        }
    }
    tray_ = CreatePopupMenu();
    add(tray_, kTrayMonitoring, L"启动Pelmo监视");
    add(tray_, kTrayExit, L"退出");
    // Applies the initial back_ and fore_ from the member initialisers, which also makes the brush
    // and the readable text colour.
    setColours(back_, fore_);
}

PopupMenus::~PopupMenus() {
    for (HMENU m : popups_) DestroyMenu(m);
    DestroyMenu(tray_);
}

void PopupMenus::add(HMENU menu, UINT command, const std::wstring& caption) {
    // Captions are keyed by command, so a command added to two menus shares one caption, and the
    // later add wins.
    captions_[command] = caption;
    AppendMenuW(menu, MF_OWNERDRAW, command,
                reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(command)));
}

void PopupMenus::addSeparator(HMENU menu) {
    // No caption entry is made for a separator; measure and draw recognise it by id alone.
    AppendMenuW(menu, MF_OWNERDRAW | MF_DISABLED, kSeparatorId, nullptr);
}

void PopupMenus::setColours(COLORREF back, COLORREF fore) {
    back_ = back;
    // fore_ keeps the readable colour, which may be black or white rather than the one asked for.
    fore_ = static_cast<COLORREF>(forms::ReadableTextColour(fore, back));
    backBrush_.reset(CreateSolidBrush(back));
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    // The menus only point at the brush, so backBrush_ keeps it alive while they use it.
    info.hbrBack = backBrush_.get();
    for (HMENU m : popups_) SetMenuInfo(m, &info);
    SetMenuInfo(tray_, &info);
}

// Only stored; the mark appears when the item is next drawn.
void PopupMenus::setChecked(UINT command, bool checked) { checked_[command] = checked; }

void PopupMenus::setCaption(UINT command, const std::wstring& caption) {
    captions_[command] = caption;
}

void PopupMenus::checkStyle(int index) {
    for (int s = 0; s < 4; ++s) {
        // The four style commands are consecutive from Style0. An index outside 0 to 3 leaves none
        // of them checked.
        setChecked(base_ + static_cast<UINT>(forms::MenuCommand::Style0) + static_cast<UINT>(s),
                   s == index);
    }
}

UINT PopupMenus::track(HMENU menu, HWND owner, POINT screen) const {
    // The owner must be in front, or the menu would not close on a click elsewhere.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; it returns
    // 0 when the menu is dismissed.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON,
                       screen.x, screen.y, 0, owner, nullptr));
    // Gives the owner's queue a message once the menu has closed, paired with the
    // SetForegroundWindow step above.
    PostMessageW(owner, WM_NULL, 0, 0);
    return chosen;
}

bool PopupMenus::measure(MEASUREITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    if (item.itemID == kSeparatorId) {
        // A fixed 40 by 7 px strip, drawn as a 1 px line across its middle.
        item.itemWidth = 40;
        item.itemHeight = 7;
        return true;
    }
    const auto it = captions_.find(item.itemID);
    // False for ids with no caption, so the caller can pass the message on.
    if (it == captions_.end()) return false;
    WindowDc dc(nullptr);
    // Measured with font_, the same font draw selects, so the caption fits its item.
    Selection keep(dc.get(), font_);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), it->second.c_str(), static_cast<int>(it->second.size()), &size);
    // Example: a caption 60 px wide gives 60 + 20 + 24 = 104 px, and the height is the text's
    // height plus 8.
    item.itemWidth = static_cast<UINT>(size.cx + kCheckColumn + 24);
    item.itemHeight = static_cast<UINT>(size.cy + 8);
    return true;
}

bool PopupMenus::draw(const DRAWITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    HDC dc = item.hDC;
    const RECT r = item.rcItem;
    if (item.itemID == kSeparatorId) {
        fillRect(dc, r, back_);
        const int y = (r.top + r.bottom) / 2;
        fillRect(dc, RECT{r.left + 4, y, r.right - 4, y + 1}, fore_);
        return true;
    }
    const auto it = captions_.find(item.itemID);
    if (it == captions_.end()) return false;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The highlighted entry in the style's colours turned round.
    const COLORREF back = selected ? fore_ : back_;
    const COLORREF fore = selected ? back_ : fore_;
    fillRect(dc, r, back);
    Selection keep(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    const auto checked = checked_.find(item.itemID);
    // Commands never passed to setChecked have no entry and draw without a mark.
    if (checked != checked_.end() && checked->second) {
        // A check mark drawn with the text's colour.
        const Pen pen(CreatePen(PS_SOLID, 2, fore));
        Selection keepPen(dc, pen.get());
        const int cy = (r.top + r.bottom) / 2;
        // Three points, (5, cy), (8, cy+3) and (14, cy-4), all inside the 20 px check column.
        MoveToEx(dc, r.left + 5, cy, nullptr);
        LineTo(dc, r.left + 8, cy + 3);
        LineTo(dc, r.left + 14, cy - 4);
    }
    RECT text{r.left + kCheckColumn, r.top, r.right - 4, r.bottom};
    DrawTextW(dc, it->second.c_str(), static_cast<int>(it->second.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return true;
}

}  // namespace pelmo::win32ui
