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
    font_.reset(makeFont(dpi(), 9));
    bigFont_.reset(makeFont(dpi(), 21.75));
    handleTimers();
    handleMenus();
    handleTray();
    handleEnds();
    handleWorkers();
    // A tool window: no taskbar button (the tray icon stands in for it).
    createSkinned(kClass, L"", WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU, WS_EX_TOOLWINDOW,
                  kWidthTwips, kHeightTwips, nullptr, "Pelmo", font_.get());
    buildControls();
    menus_ = std::make_unique<PopupMenus>(kCommandBase, font_.get());
}

MainWindow::~MainWindow() {
    for (UINT id = 1; id <= 4; ++id) KillTimer(hwnd(), id);
    version_.reset();
    dialogs_.reset();
    tray_.reset();
}

HWND MainWindow::makeLabel(HWND parent, int id, std::string_view text, const RECT& p) {
    HWND l = createChild(L"Static", win32::wideFromUtf8(text), SS_LEFT | SS_NOPREFIX, p.left, p.top,
                         p.right - p.left, p.bottom - p.top, parent, id);
    SendMessageW(l, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    if (id != kFixedLabel) labels_[id] = l;
    return l;
}

void MainWindow::buildControls() {
    frame().onClose([this] { ShowWindow(hwnd(), SW_HIDE); });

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

    const auto button = [this](const char* caption, int top) -> SkinButton& {
        return addButton(caption, twips(5550, top, 2400, 450), font_.get());
    };
    startStopButton_ = &button("启动Pelmo监视", 1620);
    SkinButton& settingsButton = button("参数设置", 2130);
    smsWindowButton_ = &button("显示短信窗口", 2640);
    SkinButton& testSendButton = button("试发短信", 3150);
    // Reads every chat once; it lies beyond the right edge and is never seen.
    SkinButton& readChatsButton = button("Command1", 1620);
    SetWindowPos(readChatsButton.hwnd(), nullptr, forms::twipsToPixels(8400, dpi()),
                 forms::twipsToPixels(1620, dpi()), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    startStopButton_->onClick([this] { runClick([this] { app_->toggleMonitoring(); }); });
    settingsButton.onClick([this] { runCommand(forms::MenuCommand::Settings); });
    smsWindowButton_->onClick([this] { runClick([this] { app_->toggleSmsWindow(); }); });
    testSendButton.onClick([this] { runClick([this] { app_->sendTestText(); }); });
    readChatsButton.onClick([this] { runClick([this] { app_->readAllChats(); }); });

    statusPanel_ = std::make_unique<SkinPanel>(hwnd(), twips(210, 3660, 7740, 2760));
    RECT inside{};
    GetClientRect(statusPanel_->hwnd(), &inside);
    const int inset = statusPanel_->frameWidth() + 4;
    statusBox_ = createChild(
        L"Edit", L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | ES_NOHIDESEL,
        inset, inset, inside.right - 2 * inset, inside.bottom - 2 * inset, statusPanel_->hwnd(),
        2000);
    SendMessageW(statusBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // The status box keeps many lines; the default limit is 32K characters.
    SendMessageW(statusBox_, EM_SETLIMITTEXT, 0, 0);

    // The home page address is long: room up to the mail address at any scale.
    homePageFooter_ = makeLabel(hwnd(), kFixedLabel, "", twips(540, 6525, 3900, 300));
    contactMailFooter_ = makeLabel(hwnd(), kFixedLabel, "", twips(4500, 6525, 3300, 300));
}

void MainWindow::attach(shell::Application* app) { app_ = app; }

void MainWindow::start() {
    // The timers first; their first ticks come after start-up.
    startTimers();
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
    centre();
    ShowWindow(hwnd(), SW_SHOW);
    UpdateWindow(hwnd());
    // What start-up has to tell in a box comes after the window is up.
    runAsking([this] { app_->showStartUpNotices(); });
}

std::filesystem::path MainWindow::skinFolder() const {
    return folder_ / "Skins" / std::string(forms::styleName(style_));
}

void MainWindow::handleEnds() {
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
}

void MainWindow::handleWorkers() {
    on(kTellMessage, [this](WPARAM, LPARAM) {
        if (!app_ || told_.empty()) return LRESULT{0};
        const auto [from, text] = told_.front();
        told_.erase(told_.begin());
        // The box opens in front of the window that asked (the host's box takes the
        // active window as its owner).
        if (from && IsWindow(from) && IsWindowVisible(from)) SetActiveWindow(from);
        app_->host().messageBox(text, platform::MessageButtons::Ok);
        return LRESULT{0};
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

void MainWindow::runClick(const std::function<void()>& fn) {
    if (!app_ || ending_) return;
    gate_.run(forms::HandlerGate::Click, fn);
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

void MainWindow::tellLater(std::string text, HWND from) {
    told_.emplace_back(from, std::move(text));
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

}  // namespace pelmo::win32ui
