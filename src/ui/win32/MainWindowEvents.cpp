// The main window's timers, menus and tray icon.
#include <windowsx.h>

#include "shell/Application.h"
#include "ui/forms/Twips.h"
#include "ui/win32/MainWindow.h"

namespace pelmo::win32ui {

namespace {

// The four timers (watch pass, forwarding, relay tick, minute) and the gate's kinds.
constexpr UINT kIntervals[4] = {5000, 10000, 500, 60000};
// Entry i pairs with kIntervals[i] and with timer id i + 1: id 1 is the watch pass every 5000 ms,
// id 2 forwarding every 10000 ms, id 3 the relay every 500 ms and id 4 the minute every 60000 ms.
constexpr forms::HandlerGate::Kind kKinds[4] = {
    forms::HandlerGate::Watch, forms::HandlerGate::Forward, forms::HandlerGate::Relay,
    forms::HandlerGate::Minute};

}  // namespace

void MainWindow::handleTimers() {
    on(WM_TIMER, [this](WPARAM id, LPARAM) {
        // The ask timer keeps ticking every 100 ms while the gate is busy. It is killed only once
        // the queued questions can run.
        if (id == kAskTimer) {
            if (gate_.busy()) return LRESULT{0};
            KillTimer(hwnd(), kAskTimer);
            // The queue is taken out first, so any runAsking call made while the loop runs adds to
            // a fresh asking_ and re-arms the timer. It does not touch the list being walked, and
            // clear() leaves the moved-from vector plainly empty.
            auto waiting = std::move(asking_);
            asking_.clear();
            for (auto& fn : waiting) runAsking(std::move(fn));
            return LRESULT{0};
        }
        onTimer(static_cast<int>(id));
        return LRESULT{0};
    });
}

void MainWindow::startTimers() {
    // Ids 1 to 4 are the regular timers; id 5 is kAskTimer, and end() kills all five.
    for (UINT i = 0; i < 4; ++i) SetTimer(hwnd(), i + 1, kIntervals[i], nullptr);
}

void MainWindow::handleMenus() {
    // The menus' entries in the style's colours.
    on(WM_MEASUREITEM, [this](WPARAM, LPARAM l) {
        // This returns nonzero only when menus_ exists and handles the item. It is 0 while menus_
        // is still null, since menus_ is made after the window is created.
        return static_cast<LRESULT>(menus_ &&
                                    menus_->measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(l)));
    });
    on(WM_DRAWITEM, [this](WPARAM, LPARAM l) {
        return static_cast<LRESULT>(menus_ && menus_->draw(*reinterpret_cast<DRAWITEMSTRUCT*>(l)));
    });
    // The right button opens the tray menu where it was let go.
    on(WM_RBUTTONUP, [this](WPARAM, LPARAM l) {
        // The signed macros keep negative coordinates correct; the point is made screen-relative
        // for the menu.
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(hwnd(), &p);
        showTrayMenu(p);
        return 0;
    });
    // Every entry the pop-ups show, so that a new entry cannot be left without its handler.
    for (int bar = 0; bar < forms::kMenuBarItems; ++bar) {
        for (const forms::MenuEntry& entry : forms::MenuEntries(bar)) {
            if (entry.command == forms::MenuCommand::None) continue;
            const forms::MenuCommand command = entry.command;
            onCommand(kCommandBase + static_cast<int>(command),
                      [this, command](int) { runCommand(command); });
        }
    }
    onCommand(PopupMenus::kTrayMonitoring,
              [this](int) { runClick([this] { app_->toggleMonitoring(); }); });
    onCommand(PopupMenus::kTrayExit, [this](int) { confirmExit(); });
}

void MainWindow::handleTray() {
    on(kTrayMessage, [this](WPARAM, LPARAM l) {
        // The tray callback carries the mouse message in lParam: a left-button release toggles the
        // window, and a right-button release opens the menu at the cursor.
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
        // After the taskbar is recreated, the icon is added again.
        if (tray_) tray_->readd();
        return 0;
    });
}

void MainWindow::onTimer(int id) {
    // Ids outside 1 to 4 are ignored. The id picks its gate kind at id - 1; for example, id 3
    // gives Relay.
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
    // Only the offset's y is kept: x becomes the caption's left edge minus 4, floored at 0. For
    // example, an itemLeft of 2 gives bar.left.
    if (!forms::PopupOffset(n, offset)) return;
    RECT bar{};
    GetWindowRect(menuBar_->hwnd(), &bar);
    POINT p{bar.left + forms::twipsToPixels(offset.x, dpi()),
            bar.top + forms::twipsToPixels(offset.y, dpi())};
    // The pop-up opens under its own caption.
    p.x = bar.left + std::max<LONG>(0, menuBar_->itemLeft(n) - 4);
    const UINT chosen = menus_->track(menus_->popup(n - 1), hwnd(), p);
    // The choice is posted rather than run here, so the command runs from the message loop after
    // the menu has closed.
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
    // A minimised window is restored and not only shown, then brought to the front with the focus.
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
    SetFocus(hwnd());
}

}  // namespace pelmo::win32ui
