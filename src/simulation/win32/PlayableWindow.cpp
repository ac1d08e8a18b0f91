/*
 * Builds and drives the simulated desktop's playable window. The constructor makes the font,
 * creates the window at the wide size, wires message and command handlers, creates the children
 * from controlSpecs and starts two timers: every 50 ms RealTimePace is moved on by the real time
 * since construction, and every 250 ms refresh asks Playground to refresh and copies its chats,
 * phone lines and program states into the controls, touching each only when its content differs.
 * Buttons call into Playground and refresh when the action changed something. For a demo, playDemo
 * and playDue chain a one-shot timer to each next due event while a 500 ms timer updates the
 * progress line.
 */
#include "simulation/win32/PlayableWindow.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "simulation/playground/SideBySide.h"

namespace pelmo::sim {

using namespace playable;
using win32ui::createChild;
using win32ui::PaintDc;
using win32ui::windowText;

namespace {

// Timer ids on this window; onTimer switches on them and the destructor kills all four.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT_PTR kPaceTimer = 2;
constexpr UINT_PTR kDemoTimer = 3;
constexpr UINT_PTR kProgressTimer = 4;

// No WS_CLIPCHILDREN: the group boxes are see-through and the window paints under them.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// WS_EX_CONTROLPARENT lets dialog-style Tab navigation step into this window's children.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

BoxSize toBox(SIZE size) { return {size.cx, size.cy}; }

std::wstring wide(std::string_view utf8) { return win32::wideFromUtf8(utf8); }

// An edit control breaks lines at "\r\n" only.
std::wstring editText(std::string_view utf8) {
    std::wstring out;
    for (wchar_t c : wide(utf8)) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

// Skips SetWindowTextW when the text is already shown, so the 250 ms refresh does not repaint
// unchanged labels.
void setTextIfChanged(HWND control, const std::wstring& text) {
    if (windowText(control) != text) SetWindowTextW(control, text.c_str());
}

// Puts an empty selection at the end of the text and scrolls the caret into view, so the newest
// lines are the ones visible.
void scrollToEnd(HWND edit) {
    const int end = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, end, end);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

PlayableWindow::PlayableWindow(Playground& playground)
    : playground_(playground), pace_(playground.world().desktop()) {
    registerClass(kClass);
    const int dpi = win32ui::screenDpi();
    LOGFONTW lf{};
    // A 9-point font in pixels for the screen's dpi; the negative height asks for the character
    // height, e.g. at 96 dpi MulDiv(9, 96, 72) gives -12.
    lf.lfHeight = -MulDiv(9, dpi, 72);
    lf.lfCharSet = GB2312_CHARSET;
    wcscpy_s(lf.lfFaceName, L"宋体");
    font_.reset(CreateFontIndirectW(&lf));

    // The window starts at the wide size; showBeside may later switch it to the tall layout.
    const SIZE outer = outerSize(Layout::Wide);
    create(kClass, L"模拟桌面 - Pelmo 试用", kStyle, kExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
           outer.cx, outer.cy, nullptr);

    handleCommands();
    on(WM_TIMER, [this](WPARAM id, LPARAM) {
        onTimer(id);
        return 0;
    });
    // Closing it only puts it aside: the simulated programs live on in it.
    on(WM_CLOSE, [this](WPARAM, LPARAM) {
        ShowWindow(hwnd(), SW_MINIMIZE);
        return 0;
    });
    // Reporting the background as erased leaves all painting to WM_PAINT, which fills the whole
    // client area at once.
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    on(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
        PaintDc paint(hwnd());
        RECT r{};
        GetClientRect(hwnd(), &r);
        FillRect(paint.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 0;
    });
    // Children that send WM_CTLCOLORSTATIC (labels, check boxes, group boxes, read-only edits) get
    // the button-face background; the demo status line alone is drawn in brown.
    on(WM_CTLCOLORSTATIC, [this](WPARAM dc, LPARAM control) -> LRESULT {
        HDC hdc = reinterpret_cast<HDC>(dc);
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        if (GetDlgCtrlID(reinterpret_cast<HWND>(control)) == kDemoState)
            SetTextColor(hdc, RGB(0x8a, 0x4b, 0x00));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    });
    // build needs hwnd() and font_, so it runs after create and after the font is made.
    build();

    // started_ is the zero point from which the pace timer measures elapsed time.
    started_ = GetTickCount64();
    SetTimer(hwnd(), kPaceTimer, 50, nullptr);
    SetTimer(hwnd(), kRefreshTimer, 250, nullptr);
    // Fills the controls at once instead of waiting for the first 250 ms tick.
    refresh();
}

PlayableWindow::~PlayableWindow() {
    for (UINT_PTR id : {kRefreshTimer, kPaceTimer, kDemoTimer, kProgressTimer})
        KillTimer(hwnd(), id);
}

// Creates each child at zero size in table order, so controls_[i] matches controlSpecs()[i] when
// arrange sets their places; both switches start checked and the demo line hidden until there is a
// status.
void PlayableWindow::build() {
    for (const ControlSpec& s : controlSpecs()) {
        HWND control =
            createChild(s.className, s.text, s.style, 0, 0, 0, 0, hwnd(), s.id, s.exStyle);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        controls_.push_back(control);
    }
    arrange(Layout::Wide);
    SendMessageW(item(kClientSwitch), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(item(kFetionSwitch), BM_SETCHECK, BST_CHECKED, 0);
    ShowWindow(item(kDemoState), SW_HIDE);
}

// Scales the layout's 96-dpi client size to the screen and grows it by the frame and caption of
// kStyle, e.g. 800x548 at 144 dpi is a 1200x822 client before the frame is added.
SIZE PlayableWindow::outerSize(Layout layout) const {
    const int dpi = win32ui::screenDpi();
    const SIZE client = clientSize(layout);
    RECT r{0, 0, MulDiv(client.cx, dpi, 96), MulDiv(client.cy, dpi, 96)};
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    return {r.right - r.left, r.bottom - r.top};
}

// Places are scaled with MulDiv, which rounds: x 526 at 120 dpi is 657.5 and becomes 658. The
// window is then resized in place and fully invalidated so the background under the see-through
// group boxes is repainted.
void PlayableWindow::arrange(Layout layout) {
    const int dpi = win32ui::screenDpi();
    const auto specs = controlSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const Place& p = specs[i].in(layout);
        SetWindowPos(controls_[i], nullptr, MulDiv(p.x, dpi, 96), MulDiv(p.y, dpi, 96),
                     MulDiv(p.width, dpi, 96), MulDiv(p.height, dpi, 96),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const SIZE outer = outerSize(layout);
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Reads the main window's size and its monitor's work area, then asks placeSideBySide where both
// windows go given the two outer sizes; the returned layout index counts into layouts, so 0 is
// wide and anything else is tall.
void PlayableWindow::showBeside(HWND main) {
    RECT m{};
    GetWindowRect(main, &m);
    // The work area of the screen the main window is on: the taskbar kept clear.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    const BoxSize layouts[] = {toBox(outerSize(Layout::Wide)), toBox(outerSize(Layout::Tall))};
    const SideBySide place = placeSideBySide({area.left, area.top, area.right, area.bottom},
                                             {m.right - m.left, m.bottom - m.top}, layouts,
                                             MulDiv(12, win32ui::screenDpi(), 96));
    arrange(place.layout == 0 ? Layout::Wide : Layout::Tall);
    // Moves only, keeping each window's size; the playable one was already sized by arrange.
    const auto moveTo = [](HWND window, const ScreenBox& box) {
        SetWindowPos(window, nullptr, box.left, box.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    moveTo(main, place.main);
    moveTo(hwnd(), place.playable);
    // Shown without taking activation from the main window; UpdateWindow paints it immediately.
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd());
    // Where the screen is too small for both, the main window covers the playable one.
    SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void PlayableWindow::handleCommands() {
    // An action that changed something brings the window up to date.
    const auto act = [this](int id, std::function<bool()> action) {
        onCommand(id, [this, action = std::move(action)](int) {
            if (action()) refresh();
        });
    };
    act(kClientSwitch, [this] {
        playground_.setClientSwitch(checked(kClientSwitch));
        return true;
    });
    act(kFetionSwitch, [this] {
        playground_.setFetionSwitch(checked(kFetionSwitch));
        return true;
    });
    act(kOpenChat, [this] { return openChat(); });
    act(kCloseChat, [this] {
        playground_.closeChat(selectedCustomer());
        return true;
    });
    act(kCustomerSend, [this] {
        if (!playground_.customerSays(selectedCustomer(), text(kCustomerText), checked(kOffline)))
            return false;
        SetWindowTextW(item(kCustomerText), L"");
        return true;
    });
    // Both reply buttons share one body; id == kReplySms is what tells Playground::reply to send
    // by SMS rather than by Fetion.
    for (const int id : {kReplySms, kReplyFetion}) {
        act(id, [this, id] {
            if (!playground_.reply(text(kPhoneReply), id == kReplySms)) return false;
            SetWindowTextW(item(kPhoneReply), L"");
            return true;
        });
    }
    // Choosing another chat only needs refresh to load that customer's transcript and enable the
    // chat buttons.
    onCommand(kChatList, [this](int code) {
        if (code == LBN_SELCHANGE) refresh();
    });
    // Enter in a text box does what its button does.
    onCommand(IDOK, [this](int) {
        // The message loop's IsDialogMessageW turns Enter into IDOK; the focused box picks the
        // button, and a BN_CLICKED is sent as if it were clicked, so it runs through act and
        // refresh. Enter anywhere else does nothing.
        const int focus = GetDlgCtrlID(GetFocus());
        const int button = focus == kCustomerText   ? kCustomerSend
                           : focus == kPhoneReply   ? kReplySms
                           : focus == kCustomerName ? kOpenChat
                                                    : 0;
        if (button)
            SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(item(button)));
    });
}

// Playground returns the opened name, or an empty string when nothing opened, which gives false.
// refresh runs before the search so the list already holds the new name; LB_FINDSTRINGEXACT from
// -1 searches the whole list, ignoring case.
bool PlayableWindow::openChat() {
    const std::string opened = playground_.openChat(text(kCustomerName));
    if (opened.empty()) return false;
    SetWindowTextW(item(kCustomerName), L"");
    refresh();
    const std::wstring name = wide(opened);
    const LRESULT at = SendMessageW(item(kChatList), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(name.c_str()));
    if (at != LB_ERR) SendMessageW(item(kChatList), LB_SETCURSEL, at, 0);
    return true;
}

std::string PlayableWindow::text(int id) const { return win32::utf8FromWide(windowText(item(id))); }

bool PlayableWindow::checked(int id) const {
    return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// kDemoTimer is used one-shot: it is killed before playDue, which sets it again with the next
// wait. kProgressTimer refreshes only the states, not the chats or phone.
void PlayableWindow::onTimer(UINT_PTR id) {
    switch (id) {
        case kPaceTimer:
            // Elapsed real time since construction, e.g. 1200 ms after start the pace is moved on
            // to 1.2 s.
            pace_.at(std::chrono::milliseconds(GetTickCount64() - started_));
            break;
        case kRefreshTimer:
            refresh();
            break;
        case kDemoTimer:
            KillTimer(hwnd(), kDemoTimer);
            playDue();
            break;
        case kProgressTimer:
            if (demo_)
                playground_.setDemoStatus(demo_->progressText(
                    std::chrono::milliseconds(GetTickCount64() - demoStarted_)));
            refreshStates();
            break;
        default:
            break;
    }
}

// Only a pointer to demo is kept, so the playback must outlive its use here. Progress is shown for
// 0 ms at once, then every 500 ms, and whatever is due right away plays now.
void PlayableWindow::playDemo(DemoPlayback& demo) {
    demo_ = &demo;
    demoStarted_ = GetTickCount64();
    demo.start();
    playground_.setDemoStatus(demo.progressText(std::chrono::milliseconds(0)));
    SetTimer(hwnd(), kProgressTimer, 500, nullptr);
    playDue();
}

void PlayableWindow::demoFailed(const std::string& why) {
    playground_.setDemoStatus("演示无法播放：" + why);
    refresh();
}

// Plays the events due at the elapsed time and gets the wait until the next one. No wait means the
// scenario is over, so progress updates stop; otherwise the timer is armed for at least
// USER_TIMER_MINIMUM, e.g. a 0 ms wait becomes that minimum.
void PlayableWindow::playDue() {
    if (!demo_) return;
    const auto wait = demo_->playDue(std::chrono::milliseconds(GetTickCount64() - demoStarted_));
    refresh();
    if (!wait) {
        KillTimer(hwnd(), kProgressTimer);
        refresh();
        return;
    }
    SetTimer(hwnd(), kDemoTimer,
             static_cast<UINT>(std::max<long long>(USER_TIMER_MINIMUM, wait->count())), nullptr);
}

// Playground refreshes first so the three readers below see its latest state.
void PlayableWindow::refresh() {
    playground_.refresh();
    refreshChats();
    refreshPhone();
    refreshStates();
}

// Empty when nothing is selected. The buffer has room for the text and its terminating null, then
// is cut back to the reported length.
std::string PlayableWindow::selectedCustomer() const {
    HWND list = item(kChatList);
    const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return {};
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, at, 0);
    std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(name.data()));
    name.resize(static_cast<std::size_t>(length));
    return win32::utf8FromWide(name);
}

void PlayableWindow::refreshChats() {
    HWND list = item(kChatList);
    const auto open = playground_.world().openChats();
    // The names now in the list box, read back in order for comparing with the open chats.
    std::vector<std::string> listed;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name.data()));
        name.resize(static_cast<std::size_t>(length));
        listed.push_back(win32::utf8FromWide(name));
    }
    // Rebuilds only when the names differ in content or order, keeping the previous selection by
    // name; with redraw off the reset and refill are not drawn step by step.
    if (listed != open) {
        const std::string selected = selectedCustomer();
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const auto& customer : open) {
            const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(wide(customer).c_str()));
            if (customer == selected) SendMessageW(list, LB_SETCURSEL, at, 0);
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    // With chats open and none selected, the first is selected, so a transcript is always shown
    // when there is one.
    if (SendMessageW(list, LB_GETCURSEL, 0, 0) == LB_ERR && !open.empty())
        SendMessageW(list, LB_SETCURSEL, 0, 0);

    const std::string customer = selectedCustomer();
    std::string page = playground_.transcript(customer);
    // The transcript is rewritten only when the customer or its text changed, so the scroll
    // position is not reset every 250 ms.
    if (customer == shownCustomer_ && page == shownTranscript_) return;
    SetWindowTextW(item(kTranscript), editText(page).c_str());
    scrollToEnd(item(kTranscript));
    shownCustomer_ = customer;
    shownTranscript_ = std::move(page);
}

// Rewrites the pane only when the number of phone lines changed. Lines "a" and "b" become
// "a\n\nb\n": each line ends with a newline and a blank line goes between them.
void PlayableWindow::refreshPhone() {
    const auto& lines = playground_.phoneLines();
    if (lines.size() == shownPhoneLines_) return;
    std::string all;
    for (const auto& line : lines) {
        if (!all.empty()) all += '\n';
        all += line.text + '\n';
    }
    SetWindowTextW(item(kPhoneTexts), editText(all).c_str());
    scrollToEnd(item(kPhoneTexts));
    shownPhoneLines_ = lines.size();
}

// The check boxes follow Playground, so a switch changed by the demo shows here too. Open and the
// name box need the client logged in; close, send and the message box also need a selected chat.
// The demo line is hidden while its status is empty.
void PlayableWindow::refreshStates() {
    SendMessageW(item(kClientSwitch), BM_SETCHECK,
                 playground_.clientSwitch() ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(item(kFetionSwitch), BM_SETCHECK,
                 playground_.fetionSwitch() ? BST_CHECKED : BST_UNCHECKED, 0);
    setTextIfChanged(item(kClientState), wide(playground_.clientState()));
    setTextIfChanged(item(kFetionState), wide(playground_.fetionState()));
    const std::string& demo = playground_.demoStatus();
    setTextIfChanged(item(kDemoState), wide(demo));
    ShowWindow(item(kDemoState), demo.empty() ? SW_HIDE : SW_SHOWNA);

    const bool clientOn = playground_.world().clientLoggedIn();
    const bool chatSelected =
        clientOn && SendMessageW(item(kChatList), LB_GETCURSEL, 0, 0) != LB_ERR;
    EnableWindow(item(kOpenChat), clientOn);
    EnableWindow(item(kCustomerName), clientOn);
    EnableWindow(item(kCloseChat), chatSelected);
    EnableWindow(item(kCustomerSend), chatSelected);
    EnableWindow(item(kCustomerText), chatSelected);
}

}  // namespace pelmo::sim
