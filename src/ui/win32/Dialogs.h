#pragma once

// The dialogs the main window opens: the settings "参数设置", the advertising
// filter "广告过滤设置", the usage report
// "使用报告" and the about box "关于". Modeless except the about box, which keeps
// the main window from input while it is open (timers and the relay go on); opening
// one that is open brings it to the front. Each takes the current style when it
// loads.

#include <windows.h>

#include <memory>

#include "ui/win32/DialogWindow.h"
#include "ui/win32/Gdi.h"

namespace pelmo::win32ui {

class MainWindow;

class Dialogs {
  public:
    // Posted to the main window when a dialog has closed (wParam: its kind).
    static constexpr UINT kClosedMessage = WM_APP + 22;
    enum Kind : WPARAM { Settings, AdFilter, Report, About, kKinds };

    explicit Dialogs(MainWindow& form) : form_(form) {}
    ~Dialogs();

    DialogWindow* showSettings();
    DialogWindow* showAdFilter();
    DialogWindow* showReport();
    DialogWindow* showAbout();
    // Destroys a dialog that has closed.
    void release(WPARAM kind);

    // Control ids of the settings dialog.
    enum SettingsId {
        kShopAccountBox = 101,
        kMonitorOnStartBox,
        kSmsChannelOption,
        kFetionChannelOption,
        kSmsChannelFrame,
        kFetionChannelFrame,
        kIconLeftOption,
        kIconRightOption,
        kPhoneNumberBox,
        kFetionLocalBox,
        kFetionRemoteBox,
        kSaveButton,
        kExitButton,
        kNotifyOwnerBox,
        // The QQ channel is never offered; a stored one opens (and saves) as it is.
        kQqChannelOption,
        kQqChannelFrame,
        kQqLocalBox,
        kQqRemoteBox,
        kLongAdBox = 201,
        kLongAdLengthBox,
        kOfflineMsgBox,
    };
    // Control ids of the about box.
    enum AboutId { kAboutVersionLabel = 401, kMailLink, kForumLink, kHomePageLink };

  private:
    bool front(Kind kind);
    void closedLater(Kind kind);
    void saveSettings();
    void saveAdFilter();

    MainWindow& form_;
    std::unique_ptr<DialogWindow> open_[kKinds];
    Font titleFont_, linkFont_;
};

}  // namespace pelmo::win32ui
