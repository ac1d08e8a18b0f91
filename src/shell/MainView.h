#pragma once

#include <string_view>

#include "store/Settings.h"

namespace pelmo::shell {

// The main window's two buttons whose captions change.
enum class Button {
    SmsWindow,   // shows or hides the chat client's SMS window
    Monitoring,  // starts or stops monitoring
};

// What the application core tells its main window, each call named for what it
// shows; where a text goes (which label of which frame) is the window's own
// business. The native Windows window, the console program and the
// recording view of tests and the headless runner implement it. Calls never fail
// and carry UTF-8 text; an empty text clears what was shown.
class MainView {
  public:
    virtual ~MainView() = default;

    // The program's version, "major.minor.revision".
    virtual void showVersion(std::string_view version) = 0;
    // The big status text of the monitoring switch ("Pelmo已启动监视", …).
    virtual void showMonitoringState(std::string_view text) = 0;
    // The shop's marketplace account (the taobaoid setting), shown by every
    // channel's status.
    virtual void showShopAccount(std::string_view account) = 0;
    // The owner's phone number bound to the SMS service (the phonenumber setting).
    virtual void showBoundPhone(std::string_view phone) = 0;
    // How many SMS messages the SMS service still allows, as the client shows it.
    virtual void showSmsLeft(std::string_view count) = 0;
    // The chat client's state ("已登录", "已退出").
    virtual void showClientState(std::string_view state) = 0;
    // The local Fetion account and the Fetion account on the owner's phone.
    virtual void showFetionAccounts(std::string_view local, std::string_view remote) = 0;
    // The local Fetion program's state ("已登录").
    virtual void showFetionState(std::string_view state) = 0;
    // The local QQ account and the QQ account on the owner's phone.
    virtual void showQqAccounts(std::string_view local, std::string_view remote) = 0;
    // Shows the status of the forwarding channel and hides the others'.
    virtual void showChannelFrame(store::Channel channel) = 0;

    virtual void setButtonCaption(Button button, std::string_view caption) = 0;
    // Check mark and caption of the tray menu's monitoring switch.
    virtual void setTrayMonitoringItem(bool checked, std::string_view caption) = 0;
    // Check mark of the menu entry "记录日志".
    virtual void setWriteLogChecked(bool checked) = 0;

    // Empties the status box.
    virtual void clearStatusBox() = 0;
    // Appends one status line (ending in CR LF) and puts the caret after it.
    virtual void appendStatusLine(std::string_view line) = 0;
};

}  // namespace pelmo::shell
