#include "simulation/win32/PlayableWindow.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/win32/AnsiText.h"

namespace pelmo::sim {

using namespace playable;
using win32ui::createChild;
using win32ui::PaintDc;
using win32ui::windowText;

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT_PTR kPaceTimer = 2;
constexpr UINT_PTR kDemoTimer = 3;
constexpr UINT_PTR kProgressTimer = 4;

// The client area at 96 dpi; scaled to the screen's.
constexpr int kWidth = 800;
constexpr int kHeight = 548;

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

void setTextIfChanged(HWND control, const std::wstring& text) {
    if (windowText(control) != text) SetWindowTextW(control, text.c_str());
}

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
    lf.lfHeight = -MulDiv(9, dpi, 72);
    lf.lfCharSet = GB2312_CHARSET;
    wcscpy_s(lf.lfFaceName, L"宋体");
    font_.reset(CreateFontIndirectW(&lf));

    // No WS_CLIPCHILDREN: the group boxes are see-through and the window paints under them.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT r{0, 0, MulDiv(kWidth, dpi, 96), MulDiv(kHeight, dpi, 96)};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
    create(kClass, L"模拟桌面 - Pelmo 试用", style, WS_EX_CONTROLPARENT, CW_USEDEFAULT,
           CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr);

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
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    on(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
        PaintDc paint(hwnd());
        RECT r{};
        GetClientRect(hwnd(), &r);
        FillRect(paint.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 0;
    });
    on(WM_CTLCOLORSTATIC, [this](WPARAM dc, LPARAM control) -> LRESULT {
        HDC hdc = reinterpret_cast<HDC>(dc);
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        if (GetDlgCtrlID(reinterpret_cast<HWND>(control)) == kDemoState)
            SetTextColor(hdc, RGB(0x8a, 0x4b, 0x00));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    });
    build();

    started_ = GetTickCount64();
    SetTimer(hwnd(), kPaceTimer, 50, nullptr);
    SetTimer(hwnd(), kRefreshTimer, 250, nullptr);
    refresh();
}

PlayableWindow::~PlayableWindow() {
    for (UINT_PTR id : {kRefreshTimer, kPaceTimer, kDemoTimer, kProgressTimer})
        KillTimer(hwnd(), id);
}

void PlayableWindow::build() {
    const int dpi = win32ui::screenDpi();
    struct Row {
        const wchar_t* cls;
        const wchar_t* text;
        DWORD style;
        int x, y, w, h;
        int id;
        DWORD exStyle;
    };
    constexpr DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    constexpr DWORD pane = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    const Row rows[] = {
        {L"Button", L"模拟的程序", BS_GROUPBOX, 8, 4, 784, 96, 0, 0},
        {L"Button", L"阿里旺旺已登录", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 24, 150, 20, kClientSwitch,
         0},
        {L"Static", L"", SS_LEFT | SS_NOPREFIX, 180, 27, 600, 18, kClientState, 0},
        {L"Button", L"飞信已登录", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 48, 150, 20, kFetionSwitch, 0},
        {L"Static", L"", SS_LEFT | SS_NOPREFIX, 180, 51, 600, 18, kFetionState, 0},
        {L"Static", L"", SS_LEFT | SS_NOPREFIX, 20, 74, 760, 18, kDemoState, 0},

        {L"Button", L"买家的聊天窗口（阿里旺旺）", BS_GROUPBOX, 8, 106, 500, 436, 0, 0},
        {L"ListBox", L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 18, 128, 150,
         234, kChatList, WS_EX_CLIENTEDGE},
        {L"Static", L"买家名（空着自动取名）：", SS_LEFT | SS_NOPREFIX, 18, 368, 150, 18, 0, 0},
        {L"Edit", L"", edit, 18, 390, 150, 22, kCustomerName, WS_EX_CLIENTEDGE},
        {L"Button", L"打开会话", BS_PUSHBUTTON | WS_TABSTOP, 18, 418, 72, 26, kOpenChat, 0},
        {L"Button", L"关闭会话", BS_PUSHBUTTON | WS_TABSTOP, 96, 418, 72, 26, kCloseChat, 0},
        {L"Edit", L"", pane, 176, 128, 322, 316, kTranscript, WS_EX_CLIENTEDGE},
        {L"Static", L"以买家身份输入消息，回车发送：", SS_LEFT | SS_NOPREFIX, 18, 454, 400, 18, 0,
         0},
        {L"Edit", L"", edit, 18, 474, 300, 24, kCustomerText, WS_EX_CLIENTEDGE},
        {L"Button", L"离线消息", BS_AUTOCHECKBOX | WS_TABSTOP, 326, 476, 82, 20, kOffline, 0},
        {L"Button", L"买家发送", BS_PUSHBUTTON | WS_TABSTOP, 412, 472, 86, 28, kCustomerSend, 0},

        {L"Button", L"店主的手机", BS_GROUPBOX, 516, 106, 276, 436, 0, 0},
        {L"Edit", L"", pane, 526, 128, 256, 316, kPhoneTexts, WS_EX_CLIENTEDGE},
        {L"Static", L"会话编号#回复内容，如 0#有货", SS_LEFT | SS_NOPREFIX, 526, 454, 256, 18, 0,
         0},
        {L"Edit", L"", edit, 526, 474, 256, 24, kPhoneReply, WS_EX_CLIENTEDGE},
        {L"Button", L"短信回复", BS_PUSHBUTTON | WS_TABSTOP, 526, 506, 124, 28, kReplySms, 0},
        {L"Button", L"飞信回复", BS_PUSHBUTTON | WS_TABSTOP, 658, 506, 124, 28, kReplyFetion, 0},
    };
    for (const Row& s : rows) {
        HWND control =
            createChild(s.cls, s.text, s.style, MulDiv(s.x, dpi, 96), MulDiv(s.y, dpi, 96),
                        MulDiv(s.w, dpi, 96), MulDiv(s.h, dpi, 96), hwnd(), s.id, s.exStyle);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    SendMessageW(item(kClientSwitch), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(item(kFetionSwitch), BM_SETCHECK, BST_CHECKED, 0);
    ShowWindow(item(kDemoState), SW_HIDE);
}

void PlayableWindow::showBeside(HWND main) {
    RECT m{}, own{};
    GetWindowRect(main, &m);
    GetWindowRect(hwnd(), &own);
    const int mainWidth = m.right - m.left;
    const int width = own.right - own.left;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    constexpr int gap = 12;
    const int total = mainWidth + gap + width;
    if (total <= area.right - area.left) {
        const int left = area.left + (area.right - area.left - total) / 2;
        SetWindowPos(main, nullptr, left, m.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd(), nullptr, left + mainWidth + gap, m.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd(), nullptr, area.left, area.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd());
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
    for (const int id : {kReplySms, kReplyFetion}) {
        act(id, [this, id] {
            if (!playground_.reply(text(kPhoneReply), id == kReplySms)) return false;
            SetWindowTextW(item(kPhoneReply), L"");
            return true;
        });
    }
    onCommand(kChatList, [this](int code) {
        if (code == LBN_SELCHANGE) refresh();
    });
    // Enter in a text box does what its button does.
    onCommand(IDOK, [this](int) {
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

void PlayableWindow::onTimer(UINT_PTR id) {
    switch (id) {
        case kPaceTimer:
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

void PlayableWindow::refresh() {
    playground_.refresh();
    refreshChats();
    refreshPhone();
    refreshStates();
}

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
    std::vector<std::string> listed;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name.data()));
        name.resize(static_cast<std::size_t>(length));
        listed.push_back(win32::utf8FromWide(name));
    }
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
    if (SendMessageW(list, LB_GETCURSEL, 0, 0) == LB_ERR && !open.empty())
        SendMessageW(list, LB_SETCURSEL, 0, 0);

    const std::string customer = selectedCustomer();
    std::string page = playground_.transcript(customer);
    if (customer == shownCustomer_ && page == shownTranscript_) return;
    SetWindowTextW(item(kTranscript), editText(page).c_str());
    scrollToEnd(item(kTranscript));
    shownCustomer_ = customer;
    shownTranscript_ = std::move(page);
}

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
