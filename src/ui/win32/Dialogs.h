#pragma once

// The dialogs the main window opens: the settings "参数设置", the advertising
// filter "广告过滤设置", the usage report "使用报告", the delivery record "消息记录"
// and the about box "关于". Modeless except the about box, which keeps the main
// window from input while it is open (timers and the relay go on); opening one that
// is open brings it to the front. Each takes the current style when it loads.

#include <windows.h>

#include <memory>
#include <span>
#include <string_view>

#include "ui/win32/DialogWindow.h"
#include "ui/win32/Gdi.h"

namespace pelmo::win32ui {

class MainWindow;

class Dialogs {
  public:
    // Posted to the main window when a dialog has closed (wParam: its kind).
    static constexpr UINT kClosedMessage = WM_APP + 22;
    enum Kind : WPARAM { Settings, AdFilter, Report, About, Record, kKinds };

    explicit Dialogs(MainWindow& main) : main_(main) {}
    ~Dialogs();

    DialogWindow* showSettings();
    DialogWindow* showAdFilter();
    DialogWindow* showReport();
    DialogWindow* showAbout();
    DialogWindow* showRecord();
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
        kAnswerRefusedBox,
        kStartAtLogonBox,
        kLongAdBox = 201,
        kLongAdLengthBox,
        kOfflineMsgBox,
    };
    // Control ids of the about box.
    enum AboutId { kAboutVersionLabel = 401, kMailLink, kForumLink, kHomePageLink };

  private:
    // The one way a dialog opens: the one of that kind that is open comes to the
    // front; else make builds it, and it shows centred (the about box holding the
    // main window while it is open). Closed, it is destroyed from the main
    // window's message loop, never inside its own handler.
    DialogWindow* open(Kind kind, std::unique_ptr<DialogWindow> (Dialogs::*make)());
    // A dialog in the current style with its controls.
    std::unique_ptr<DialogWindow> makeDialog(std::string_view title, int widthTwips,
                                             int heightTwips,
                                             std::span<const ControlSpec> controls);
    std::unique_ptr<DialogWindow> makeSettings();
    std::unique_ptr<DialogWindow> makeAdFilter();
    std::unique_ptr<DialogWindow> makeReport();
    std::unique_ptr<DialogWindow> makeAbout();
    std::unique_ptr<DialogWindow> makeRecord();
    void saveSettings();
    void saveAdFilter();

    MainWindow& main_;
    std::unique_ptr<DialogWindow> open_[kKinds];
    Font titleFont_, linkFont_;
};

}  // namespace pelmo::win32ui
