#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/MainView.h"

namespace pelmo::shell {

// A main window that only remembers what it was told: for tests and for the
// headless runner. Starts as the window does before start-up.
class RecordingView : public MainView {
  public:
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
    void setButtonCaption(Button button, std::string_view caption) override;
    void setTrayMonitoringItem(bool checked, std::string_view caption) override;
    void setWriteLogChecked(bool checked) override;
    void clearStatusBox() override;
    void appendStatusLine(std::string_view line) override;

    std::string caption(Button button) const;

    std::string version;
    std::string monitoringState = "Pelmo状态";
    std::string shopAccount;
    std::string boundPhone;
    std::string smsLeft;
    std::string clientState;
    std::string fetionLocal;
    std::string fetionRemote;
    std::string fetionState;
    std::string qqLocal;
    std::string qqRemote;
    std::map<Button, std::string> captions{{Button::SmsWindow, "显示短信窗口"},
                                           {Button::Monitoring, "启动Pelmo监视"}};
    // The channel whose status shows (none once a test cleared it).
    std::optional<store::Channel> channelFrame = store::Channel::Sms;
    bool trayMonitoringChecked = false;
    std::string trayMonitoringCaption = "启动Pelmo监视";
    bool writeLogChecked = false;
    // The text of the status box, as the user sees it.
    std::string statusBox;
    // Every status line ever appended, without its CR LF, across emptyings of the box.
    std::vector<std::string> statusLines;
    int statusBoxClears = 0;
    // Called with each appended line (without its CR LF).
    std::function<void(std::string_view line)> onStatusLine;
};

}  // namespace pelmo::shell
