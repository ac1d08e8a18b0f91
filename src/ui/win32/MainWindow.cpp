#include "ui/win32/MainWindow.h"

#include <windowsx.h>

#include "platform/win32/AnsiText.h"
#include "shell/Application.h"
#include "ui/forms/MakerAddresses.h"
#include "ui/forms/Styles.h"
#include "ui/forms/Twips.h"
#include "ui/win32/Dialogs.h"
#include "ui/win32/VersionRequest.h"

namespace pelmo::win32ui {

namespace {

constexpr int kFrameLeft = 210;
constexpr int kFrameTop = 1500;
constexpr int kFrameWidth = 5130;
constexpr int kFrameHeight = 2040;

// One row of a channel's status frame: the caption label and the label beside it
// that shows the value.
struct FrameRow {
    int captionId;
    int valueId;
    const char* caption;
};
using W = MainWindow;
constexpr FrameRow kFrameRows[3][4] = {
    {{1002, W::kSmsShopAccountLabel, "淘宝账号:"},
     {1005, W::kBoundPhoneLabel, "绑定手机号:"},
     {1008, W::kSmsLeftLabel, "可发短信数:"},
     {1006, W::kClientStateLabel, "阿里旺旺状态:"}},
    {{1017, W::kFetionShopAccountLabel, "淘宝账号:"},
     {1014, W::kFetionLocalLabel, "飞信本地账号:"},
     {1011, W::kFetionRemoteLabel, "飞信移动账号:"},
     {1013, W::kFetionStateLabel, "飞信本地状态:"}},
    {{1018, W::kQqShopAccountLabel, "淘宝账号:"},
     {1021, W::kQqLocalLabel, "QQ本地账号:"},
     {1024, W::kQqRemoteLabel, "QQ移动账号:"},
     {1022, W::kQqStateLabel, "QQ本地状态:"}},
};

// Retries a question that waited for a handler; shows a message box later.
constexpr UINT_PTR kAskTimer = 5;
constexpr UINT kTellMessage = WM_APP + 23;

// The four timers (watch pass, forwarding, relay tick, minute) and the gate's kinds.
constexpr UINT kIntervals[4] = {5000, 10000, 500, 60000};
constexpr forms::HandlerGate::Kind kKinds[4] = {
    forms::HandlerGate::Watch, forms::HandlerGate::Forward, forms::HandlerGate::Relay,
    forms::HandlerGate::Minute};

HFONT makeFont(int dpi, double points, int weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>(points * dpi / 72.0 + 0.5);
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcscpy_s(lf.lfFaceName, L"宋体");
    return CreateFontIndirectW(&lf);
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path programFolder) : folder_(std::move(programFolder)) {
    {
        WindowDc screen(nullptr);
        dpi_ = GetDeviceCaps(screen.get(), LOGPIXELSX);
    }
    font_.reset(makeFont(dpi_, 9));
    bigFont_.reset(makeFont(dpi_, 21.75));
    registerClass(kClass);
    registerHandlers();
    // A tool window: no taskbar button (the tray icon stands in for it).
    create(kClass, L"", WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
           CW_USEDEFAULT, forms::twipsToPixels(kWidthTwips, dpi_),
           forms::twipsToPixels(kHeightTwips, dpi_), nullptr);
    buildControls();
    menus_ = std::make_unique<PopupMenus>(kCommandBase, font_.get());
}

MainWindow::~MainWindow() {
    for (UINT id = 1; id <= 4; ++id) KillTimer(hwnd(), id);
    version_.reset();
    dialogs_.reset();
    tray_.reset();
}

RECT MainWindow::twips(int left, int top, int width, int height) const {
    const int l = forms::twipsToPixels(left, dpi_);
    const int t = forms::twipsToPixels(top, dpi_);
    return {l, t, l + forms::twipsToPixels(width, dpi_), t + forms::twipsToPixels(height, dpi_)};
}

HWND MainWindow::makeLabel(HWND parent, int id, std::string_view text, const RECT& p) {
    HWND l = createChild(L"Static", win32::wideFromUtf8(text), SS_LEFT | SS_NOPREFIX, p.left, p.top,
                         p.right - p.left, p.bottom - p.top, parent, id);
    SendMessageW(l, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    if (id != kFixedLabel) labels_[id] = l;
    return l;
}

void MainWindow::buildControls() {
    skinFrame_ = std::make_unique<SkinFrame>(*this, "Pelmo", font_.get());
    skinFrame_->onClose([this] { ShowWindow(hwnd(), SW_HIDE); });

    menuBar_ = std::make_unique<MenuBar>(hwnd(), twips(90, 450, 8020, 330), font_.get());
    for (const auto caption : forms::kMenuBarCaptions) menuBar_->addItem(caption);
    menuBar_->onItemClick([this](int n) { showMenuBarPopup(n); });

    HWND big = makeLabel(hwnd(), kMonitoringStateLabel, "Pelmo状态", twips(240, 900, 5100, 570));
    SendMessageW(big, WM_SETFONT, reinterpret_cast<WPARAM>(bigFont_.get()), FALSE);
    versionCaption_ = makeLabel(hwnd(), kFixedLabel, "版本:", twips(5520, 1080, 1140, 270));
    SetWindowLongPtrW(versionCaption_, GWL_STYLE,
                      GetWindowLongPtrW(versionCaption_, GWL_STYLE) | SS_RIGHT);
    makeLabel(hwnd(), kVersionLabel, "", twips(6690, 1080, 1260, 270));

    // Every channel's frame stands exactly where the SMS frame is; only one shows.
    for (std::size_t f = 0; f < 3; ++f) {
        channelFrames_[f] = std::make_unique<StatusFrame>(
            hwnd(), "状态", twips(kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight), font_.get());
        int top = 330;
        for (const FrameRow& row : kFrameRows[f]) {
            makeLabel(channelFrames_[f]->hwnd(), row.captionId, row.caption,
                      twips(180, top, 1650, 300));
            makeLabel(channelFrames_[f]->hwnd(), row.valueId, "", twips(1860, top, 3120, 300));
            top += 420;
        }
        if (f > 0) ShowWindow(channelFrames_[f]->hwnd(), SW_HIDE);
    }

    const auto button = [this](const char* caption, int top) {
        return std::make_unique<SkinButton>(hwnd(), caption, twips(5550, top, 2400, 450),
                                            font_.get());
    };
    startStopButton_ = button("启动Pelmo监视", 1620);
    settingsButton_ = button("参数设置", 2130);
    smsWindowButton_ = button("显示短信窗口", 2640);
    testSendButton_ = button("试发短信", 3150);
    // Reads every chat once; it lies beyond the right edge and is never seen.
    readChatsButton_ = button("Command1", 1620);
    SetWindowPos(readChatsButton_->hwnd(), nullptr, forms::twipsToPixels(8400, dpi_),
                 forms::twipsToPixels(1620, dpi_), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    startStopButton_->onClick([this] { runClick([this] { app_->toggleMonitoring(); }); });
    settingsButton_->onClick([this] { runCommand(forms::MenuCommand::Settings); });
    smsWindowButton_->onClick([this] { runClick([this] { app_->toggleSmsWindow(); }); });
    testSendButton_->onClick([this] { runClick([this] { app_->sendTestText(); }); });
    readChatsButton_->onClick([this] { runClick([this] { app_->readAllChats(); }); });

    statusPanel_ = std::make_unique<SkinPanel>(hwnd(), twips(210, 3660, 7740, 2760));
    RECT inside{};
    GetClientRect(statusPanel_->hwnd(), &inside);
    const int frame = statusPanel_->frameWidth() + 4;
    statusBox_ = createChild(
        L"Edit", L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | ES_NOHIDESEL,
        frame, frame, inside.right - 2 * frame, inside.bottom - 2 * frame, statusPanel_->hwnd(),
        2000);
    SendMessageW(statusBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // The status box keeps many lines; the default limit is 32K characters.
    SendMessageW(statusBox_, EM_SETLIMITTEXT, 0, 0);

    homePageFooter_ = makeLabel(hwnd(), kFixedLabel, "", twips(540, 6525, 3300, 300));
    contactMailFooter_ = makeLabel(hwnd(), kFixedLabel, "", twips(4500, 6525, 3300, 300));
}

void MainWindow::registerHandlers() {
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        PaintDc paint(hwnd());
        RECT r{};
        GetClientRect(hwnd(), &r);
        MemoryDc mem(paint.get());
        Bitmap buffer(CreateCompatibleBitmap(paint.get(), r.right, r.bottom));
        Selection keep(mem.get(), buffer.get());
        skinFrame_->paint(mem.get());
        BitBlt(paint.get(), 0, 0, r.right, r.bottom, mem.get(), 0, 0, SRCCOPY);
        return 0;
    });
    // Dragging by the background; the right button opens the tray menu there.
    on(WM_LBUTTONDOWN, [this](WPARAM, LPARAM) {
        ReleaseCapture();
        SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    });
    on(WM_RBUTTONUP, [this](WPARAM, LPARAM l) {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(hwnd(), &p);
        showTrayMenu(p);
        return 0;
    });
    on(WM_MOUSEMOVE, [this](WPARAM, LPARAM) {
        for (auto* b : {startStopButton_.get(), settingsButton_.get(), smsWindowButton_.get(),
                        testSendButton_.get()})
            b->dropHover();
        return 0;
    });
    on(WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kAskTimer) {
            if (gate_.busy()) return LRESULT{0};
            KillTimer(hwnd(), kAskTimer);
            auto waiting = std::move(asking_);
            asking_.clear();
            for (auto& fn : waiting) runAsking(std::move(fn));
            return LRESULT{0};
        }
        onTimer(static_cast<int>(id));
        return LRESULT{0};
    });
    on(kTellMessage, [this](WPARAM, LPARAM) {
        if (!app_ || told_.empty()) return LRESULT{0};
        const std::string text = told_.front();
        told_.erase(told_.begin());
        app_->host().messageBox(text, platform::MessageButtons::Ok);
        return LRESULT{0};
    });
    on(WM_COMMAND, [this](WPARAM w, LPARAM) {
        const UINT id = LOWORD(w);
        if (id == PopupMenus::kTrayMonitoring) {
            runClick([this] { app_->toggleMonitoring(); });
        } else if (id == PopupMenus::kTrayExit) {
            confirmExit();
        } else if (id > kCommandBase &&
                   id <= kCommandBase + static_cast<UINT>(forms::MenuCommand::About)) {
            runCommand(static_cast<forms::MenuCommand>(id - kCommandBase));
        }
        return 0;
    });
    on(WM_MEASUREITEM, [this](WPARAM, LPARAM l) {
        return static_cast<LRESULT>(menus_ &&
                                    menus_->measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(l)));
    });
    on(WM_DRAWITEM, [this](WPARAM, LPARAM l) {
        return static_cast<LRESULT>(menus_ && menus_->draw(*reinterpret_cast<DRAWITEMSTRUCT*>(l)));
    });
    on(kTrayMessage, [this](WPARAM, LPARAM l) {
        if (l == WM_LBUTTONUP) {
            toggleVisible();
        } else if (l == WM_RBUTTONUP) {
            POINT p{};
            GetCursorPos(&p);
            showTrayMenu(p);
        }
        return 0;
    });
    on(TrayIcon::taskbarCreatedMessage(), [this](WPARAM, LPARAM) {
        if (tray_) tray_->readd();
        return 0;
    });
    // Closed from outside (another program, the system): the program ends without
    // a question, as an unload does.
    on(WM_CLOSE, [this](WPARAM, LPARAM) {
        endSession();
        return 0;
    });
    on(WM_ENDSESSION, [this](WPARAM w, LPARAM) {
        if (w) endSession();
        return 0;
    });
    on(Dialogs::kClosedMessage, [this](WPARAM w, LPARAM) {
        if (dialogs_) dialogs_->release(w);
        return 0;
    });
    on(VersionRequest::kDoneMessage, [this](WPARAM w, LPARAM) {
        if (version_) {
            if (auto line = version_->take(static_cast<unsigned>(w)))
                runClick([this, text = *line] { app_->showStatus(text); });
        }
        return 0;
    });
}

void MainWindow::attach(shell::Application* app) { app_ = app; }

void MainWindow::start() {
    // The timers first; their first ticks come after start-up.
    for (UINT i = 0; i < 4; ++i) SetTimer(hwnd(), i + 1, kIntervals[i], nullptr);
    // An empty caption: the skin's caption bar shows the title.
    SetWindowTextW(hwnd(), L"");
    // The core's start-up: store, version, stored style, settings, the start-up switch.
    gate_.run(forms::HandlerGate::Click,
              [this] { app_->startUp([this] { applyStyle(app_->storedStyle(), false); }); });
    const forms::MakerAddresses addresses(app_->storedValues());
    setWindowText(homePageFooter_, addresses.homePage());
    setWindowText(contactMailFooter_, addresses.contactMail());
    // The tray icon with its tooltip.
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd(), GCLP_HICON));
    tray_ = std::make_unique<TrayIcon>(hwnd(), kTrayMessage, icon, L"Pelmo-淘宝旺旺伙伴");
    version_ = std::make_unique<VersionRequest>(
        hwnd(),
        forms::OwnVersion{shell::kVersionMajor, shell::kVersionMinor, shell::kVersionRevision});
    dialogs_ = std::make_unique<Dialogs>(*this);
    // Centred on the screen, then shown.
    RECT r{};
    GetWindowRect(hwnd(), &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    SetWindowPos(hwnd(), HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE);
    ShowWindow(hwnd(), SW_SHOW);
    UpdateWindow(hwnd());
    // What start-up has to tell in a box comes after the window is up.
    runAsking([this] { app_->showStartUpNotices(); });
}

void MainWindow::runClick(const std::function<void()>& fn) {
    if (!app_ || ending_) return;
    gate_.run(forms::HandlerGate::Click, fn);
}

void MainWindow::onTimer(int id) {
    if (!app_ || ending_ || id < 1 || id > 4) return;
    shell::Application* app = app_;
    gate_.run(kKinds[id - 1], [app, id] {
        switch (id) {
            case 1:
                app->onWatchTimer();
                break;
            case 2:
                app->onForwardTimer();
                break;
            case 3:
                app->onRelayTimer();
                break;
            default:
                app->onMinuteTimer();
                break;
        }
    });
}

void MainWindow::showMenuBarPopup(int n) {
    forms::TwipsPoint offset;
    if (!forms::PopupOffset(n, offset)) return;
    RECT bar{};
    GetWindowRect(menuBar_->hwnd(), &bar);
    POINT p{bar.left + forms::twipsToPixels(offset.x, dpi_),
            bar.top + forms::twipsToPixels(offset.y, dpi_)};
    // The pop-up opens under its own caption.
    p.x = bar.left + std::max<LONG>(0, menuBar_->itemLeft(n) - 4);
    const UINT chosen = menus_->track(menus_->popup(n - 1), hwnd(), p);
    if (chosen) PostMessageW(hwnd(), WM_COMMAND, chosen, 0);
}

void MainWindow::showTrayMenu(POINT screen) {
    const UINT chosen = menus_->track(menus_->tray(), hwnd(), screen);
    if (chosen) PostMessageW(hwnd(), WM_COMMAND, chosen, 0);
}

void MainWindow::toggleVisible() {
    if (IsWindowVisible(hwnd())) {
        ShowWindow(hwnd(), SW_HIDE);
        return;
    }
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
    SetFocus(hwnd());
}

void MainWindow::runAsking(std::function<void()> fn) {
    if (!app_ || ending_) return;
    if (gate_.busy()) {
        asking_.push_back(std::move(fn));
        SetTimer(hwnd(), kAskTimer, 100, nullptr);
        return;
    }
    fn();
}

void MainWindow::tellLater(std::string text) {
    told_.push_back(std::move(text));
    PostMessageW(hwnd(), kTellMessage, 0, 0);
}

bool MainWindow::confirmExit() {
    runAsking([this] {
        if (app_->confirmExit()) end();
    });
    return ending_;
}

void MainWindow::endSession() {
    // The counters are saved at every orderly end, not only the confirmed exit.
    if (app_ && !ending_) gate_.run(forms::HandlerGate::Click, [this] { app_->endSession(); });
    end();
}

void MainWindow::end() {
    if (ending_) return;
    ending_ = true;
    for (UINT id = 1; id <= 5; ++id) KillTimer(hwnd(), id);
    dialogs_.reset();
    tray_.reset();
    ShowWindow(hwnd(), SW_HIDE);
    PostQuitMessage(0);
}

std::filesystem::path MainWindow::skinFolder() const {
    return folder_ / "Skins" / std::string(forms::styleName(style_));
}

}  // namespace pelmo::win32ui
