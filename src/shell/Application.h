#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Desktop.h"
#include "platform/Host.h"
#include "relay/Forwarding.h"
#include "relay/RelayContext.h"
#include "relay/RelayState.h"
#include "shell/MainView.h"
#include "shell/StatusDisplay.h"
#include "store/ConfigStore.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "winaccess/WatchContext.h"
#include "winaccess/WindowModel.h"

namespace pelmo::shell {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 5;
std::string versionText();  // "1.0.5"

// The application core behind the main window: settings and counters in memory,
// the window model, the monitoring switch and the four timer handlers. Handlers
// run one at a time on one thread.
class Application {
public:
    Application(platform::Host& host, platform::Desktop& desktop, MainView& view);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The engine's part of the start-up sequence, in order: clear Label(1) and
    // Label(9), open the store, show the version in Label(0), apply the stored
    // style (the caller's callback), InitConfig1, InitConfig2, raise startupPass.
    void startUp(const std::function<void()>& applyStoredStyle = {});

    // Timer handlers.
    void onWatchTimer();    // Timer1, 5000 ms
    void onForwardTimer();  // Timer2, 10000 ms
    void onRelayTimer();    // Timer3, 500 ms
    void onMinuteTimer();   // Timer4, 60000 ms

    void watchPass();
    // The watch pass run as monitoring is switched on.
    void startMonitoringPass();
    void ToggleMonitoring();
    void InitConfig1();
    void InitConfig2();
    void showstatus(std::string_view message);

    // Main-window buttons and menu commands that belong to the core.
    void command1Click();  // ReadAllChats once
    void command2Click();
    void command4Click();
    void toggleWriteLog();  // "记录日志"
    void clearLogCommand();  // "清空日志"

    // Asks "确认退出程序吗？"; on Yes saves the counters and returns true.
    bool ExitApp();

    platform::Host& host() { return host_; }
    platform::Desktop& desktop() { return desktop_; }
    store::ConfigStore& store() { return store_; }
    store::Settings& settings() { return settings_; }
    store::UsageCounters& counters() { return counters_; }
    winaccess::WindowModel& model() { return model_; }
    relay::RelayState& relayState() { return relayState_; }
    int monitoring() const { return monitoring_; }
    bool trayDogChecked() const { return trayDogChecked_; }
    bool startupPass() const { return startupPass_; }
    StatusDisplay& statusDisplay() { return status_; }

private:
    // Saves the twelve counters and the dates their groups belong to, in one go.
    void saveCounters();
    // Starts the today / current-month groups afresh when the date has moved on.
    void rollOverCounters();

    platform::Host& host_;
    platform::Desktop& desktop_;
    MainView& view_;
    store::ConfigStore store_;
    store::Settings settings_;
    store::UsageCounters counters_;
    winaccess::WindowModel model_;
    StatusDisplay status_;
    int monitoring_ = 0;
    bool trayDogChecked_ = false;
    bool startupPass_ = false;
    // Counters are loaded from the store once; later reloads of the settings keep
    // the counts made in memory since.
    bool countersLoaded_ = false;
    relay::RelayState relayState_;
    relay::ForwardingButtons buttons_;
    winaccess::WatchContext watch_;
    relay::RelayContext relay_;
};

}  // namespace pelmo::shell
