#pragma once

// MainWindow, the main window of pelmo.exe: a frameless window drawn by the skin kit
// with the status frames of the channels, the four buttons, the status box, the
// version, the footer and the menu bar. It shows what the application core tells
// it (shell::MainView, in MainWindowView.cpp) and passes clicks, menu commands and timer
// ticks on, one handler at a time. Closing its caption bar hides it to the tray.
//
// Window classes, for other programs and the tests: the window "Pelmo_Form1"
// (empty title), its labels "Static", the status box "Edit", the buttons
// "ctrl_SkinableButton", the menu bar "ctrl_PullDownMenu", the frames "Frame".

#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/MainView.h"
#include "ui/forms/HandlerGate.h"
#include "ui/forms/MainMenu.h"
#include "ui/win32/Gdi.h"
#include "ui/win32/PopupMenus.h"
#include "ui/win32/SkinControls.h"
#include "ui/win32/SkinnedWindow.h"
#include "ui/win32/TrayIcon.h"

namespace pelmo::shell {
class Application;
}

namespace pelmo::win32ui {

class Dialogs;
class VersionRequest;

class MainWindow : public SkinnedWindow, public shell::MainView {
  public:
    static constexpr const wchar_t* kClass = L"Pelmo_Form1";
    static constexpr int kWidthTwips = 8200;
    static constexpr int kHeightTwips = 7000;
    // Menu commands arrive as WM_COMMAND with kCommandBase + the command's number.
    static constexpr int kCommandBase = 40000;
    // The tray icon's callback message (WM_USER + 1001).
    static constexpr UINT kTrayMessage = WM_USER + 1001;
    // Control ids of the labels that show what the core tells, by what they show.
    // The labels of the three channels' frames stand in their frames.
    enum LabelId : int {
        kFixedLabel = 999,  // the version's caption and the footer
        kVersionLabel = 1000,
        kMonitoringStateLabel = 1001,
        kSmsShopAccountLabel = 1003,
        kBoundPhoneLabel = 1004,
        kClientStateLabel = 1007,
        kSmsLeftLabel = 1009,
        kFetionRemoteLabel = 1010,
        kFetionStateLabel = 1012,
        kFetionLocalLabel = 1015,
        kFetionShopAccountLabel = 1016,
        kQqShopAccountLabel = 1019,
        kQqLocalLabel = 1020,
        kQqStateLabel = 1023,
        kQqRemoteLabel = 1025,
    };

    // programFolder: where db/, log/ and Skins/ are.
    explicit MainWindow(std::filesystem::path programFolder);
    ~MainWindow() override;

    // Connects the core; until then clicks and ticks do nothing.
    void attach(shell::Application* app);
    // The start-up steps that belong to the window, in the order of the start-up
    // sequence: timers, size, menu bar, stored style, the core's start-up, tray
    // icon, centred, shown.
    void start();

    // --- shell::MainView ---------------------------------------------------
    void showVersion(std::string_view version) override;
    void showMonitoringState(std::string_view text) override;
    void showShopAccount(std::string_view account) override;
    void showBoundPhone(std::string_view phone) override;
    void showSmsLeft(std::string_view count) override;
    void showClientState(std::string_view state) override;
    void showFetionAccounts(std::string_view local, std::string_view remote) override;
    void showFetionState(std::string_view state) override;
    void showQqAccounts(std::string_view local, std::string_view remote) override;
    void showChannelFrame(store::Channel channel) override;
    void setButtonCaption(shell::Button button, std::string_view caption) override;
    void setTrayMonitoringItem(bool checked, std::string_view caption) override;
    void setWriteLogChecked(bool checked) override;
    void clearStatusBox() override;
    void appendStatusLine(std::string_view line) override;

    // The style switch: skin, fixed colours, current style,
    // newstyle2 stored, check mark. byHand: the owner chose it (a failed store
    // is then told in a box, at start-up in the status box).
    void applyStyle(int index, bool byHand);
    int currentStyle() const { return style_; }
    const std::filesystem::path& programFolder() const { return folder_; }
    std::filesystem::path skinFolder() const;
    forms::HandlerGate& gate() { return gate_; }
    // Runs fn, which asks the owner something (a message box), when no handler
    // runs; the timers go on while the box is open. Tried again shortly while a
    // handler runs.
    void runAsking(std::function<void()> fn);
    // Shows a message box once the current handler has ended, so the relay goes on
    // while it is open; in front of from (a dialog) when given.
    void tellLater(std::string text, HWND from = nullptr);
    // Opens the settings dialog as its menu entry does.
    void openSettings() { runCommand(forms::MenuCommand::Settings); }
    shell::Application* application() const { return app_; }
    HFONT font() const { return font_.get(); }
    PopupMenus& menus() { return *menus_; }

    // The confirmed exit: on Yes every window goes and the program ends.
    bool confirmExit();

  private:
    // Retries a question that waited for a handler; shows a message box later.
    static constexpr UINT_PTR kAskTimer = 5;
    static constexpr UINT kTellMessage = WM_APP + 23;

    void buildControls();
    // The window's messages, by what they serve.
    void handleTimers();
    void handleMenus();
    void handleTray();
    void handleEnds();
    void handleWorkers();
    void startTimers();
    void runCommand(forms::MenuCommand command);
    void runClick(const std::function<void()>& fn);
    void onTimer(int id);
    void showMenuBarPopup(int n);
    void showTrayMenu(POINT screen);
    void toggleVisible();
    void end();
    void endSession();
    // A label with that control id; every one but kFixedLabel can be set later.
    HWND makeLabel(HWND parent, int id, std::string_view text, const RECT& place);
    void setLabel(int id, std::string_view caption);

    std::filesystem::path folder_;
    shell::Application* app_ = nullptr;
    forms::HandlerGate gate_;
    int style_ = 0;
    Font font_, bigFont_;
    std::unique_ptr<MenuBar> menuBar_;
    std::unordered_map<int, HWND> labels_;
    HWND versionCaption_ = nullptr;
    std::array<std::unique_ptr<StatusFrame>, 3> channelFrames_;
    SkinButton* startStopButton_ = nullptr;
    SkinButton* smsWindowButton_ = nullptr;
    std::unique_ptr<SkinPanel> statusPanel_;
    HWND statusBox_ = nullptr;
    HWND homePageFooter_ = nullptr;
    HWND contactMailFooter_ = nullptr;
    std::unique_ptr<PopupMenus> menus_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<VersionRequest> version_;
    bool ending_ = false;
    std::vector<std::function<void()>> asking_;
    // The boxes to show, each with the window that asked.
    std::vector<std::pair<HWND, std::string>> told_;
};

}  // namespace pelmo::win32ui
