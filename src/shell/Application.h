#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Host.h"
#include "relay/Forwarding.h"
#include "relay/RelayContext.h"
#include "relay/RelayState.h"
#include "shell/MainView.h"
#include "shell/SettingsChange.h"
#include "shell/SettingsForms.h"
#include "shell/StatusDisplay.h"
#include "store/ConfigStore.h"
#include "store/RelayJournal.h"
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

    // The engine's part of the start-up sequence, in order: clear the monitoring
    // state and the SMS count, open the store (saying in the status box when it
    // could not be opened, is read-only, or was unreadable and kept aside), open the
    // relay's journal and go on from it (saying when the last run ended in a crash,
    // or the journal was damaged and kept aside, or cannot be opened), show the
    // version, apply the stored style (the caller's callback), loadSettings,
    // applyStartSwitch, raise startupPass. Shows no message box, so it always reaches
    // the main window.
    void startUp(const std::function<void()>& applyStoredStyle = {});
    // The message boxes start-up has for the owner (an unreadable store kept
    // aside), shown once; call when the main window is up.
    void showStartUpNotices();

    // Timer handlers.
    void onWatchTimer();    // every 5 s
    void onForwardTimer();  // every 10 s
    void onRelayTimer();    // every 0.5 s
    void onMinuteTimer();   // every minute

    void watchPass();
    // The start/stop button and the tray menu's entry.
    void toggleMonitoring();
    // Loads every setting by walking the key table: a missing or unusable value
    // takes the key's default or keeps the running one (its whenMissing); an
    // unusable one is reported once in the status box. Counters are loaded once.
    void loadSettings();
    // Switches monitoring as the stored start-up switch (enabledogonstart) says; a
    // missing or unusable one changes nothing.
    void applyStartSwitch();
    // A time-stamped line in the status box (and the log when it is on).
    void showStatus(std::string_view message);

    // The one way to change settings, for every dialog and runner. Checks each
    // value against the key table, stores them all in one transaction, then takes
    // them into the running settings (reloading everything and applying the
    // start-up switch when asked). A failed check changes nothing; a
    // failed write changes nothing running either. The caller tells the owner
    // (outcome.message()).
    SettingsOutcome changeSettings(const SettingsChange& change);

    // The settings dialog: the values it opens with, and its save (the dialog's
    // checks first, then changeSettings, then the start at logon, which the host
    // keeps: a failure to switch it is named in the outcome).
    AccountForm accountForm();
    SettingsOutcome saveAccountForm(const AccountForm& form);
    // The advertising-filter dialog, likewise.
    AdFilterForm adFilterForm() const;
    SettingsOutcome saveAdFilterForm(const AdFilterForm& form);

    // The stored style index (0 to 3; anything else counts as missing: 0).
    int storedStyle();
    // Stores the chosen style. A failure goes to a message box when the owner
    // chose it, to the status box at start-up.
    void rememberStyle(int index, bool byHand);

    // Main-window buttons and menu commands that belong to the core.
    void readAllChats();     // every chat page read once
    void toggleSmsWindow();  // the channel's window shown or hidden
    void sendTestText();     // "试发短信", after asking
    void toggleWriteLog();   // "记录日志"
    void clearLogCommand();  // "清空日志"
    // "查看日志": shows the log with the given viewer; says so when there is no log
    // yet or the viewer could not be started.
    void viewLogCommand(const std::function<bool(const std::filesystem::path&)>& open);

    // Asks "确认退出程序吗？"; on Yes saves the counters, marks the journal as ended in
    // order and returns true.
    bool confirmExit();
    // Every other orderly end (a signal, the console closing, log-off or shutdown,
    // WM_ENDSESSION): saves the counters and marks the journal without asking. A
    // failure is reported in the status box. Whatever ends the program otherwise
    // (killed, crashed, the power gone) leaves the journal marked as in use, and the
    // next start says so.
    void endSession();

    platform::Host& host() { return host_; }
    platform::Desktop& desktop() { return desktop_; }
    // Stored values, read-only (the maker's addresses and the like).
    store::StoredValues& storedValues() { return store_; }
    const store::Settings& settings() const { return settings_; }
    store::UsageCounters& counters() { return counters_; }
    winaccess::WindowModel& model() { return model_; }
    relay::RelayState& relayState() { return relayState_; }
    store::RelayJournal& journal() { return journal_; }
    bool monitoring() const { return monitoring_; }
    bool startupPass() const { return startupPass_; }
    StatusDisplay& statusDisplay() { return status_; }

  private:
    // Saves the twelve counters and the dates their groups belong to, in one go.
    store::StoreResult saveCounters();
    // A write's result. A failure of timed work is told in the status box once per
    // distinct error until a write succeeds again.
    void noteWrite(const store::StoreResult& result, bool timed);
    // The stored value of a key as the key takes it; an unusable one is reported
    // once (per key and value) and counts as missing.
    struct Loaded;
    Loaded loadValue(const store::SettingKey& key);
    // Reads the stored counters and adds what was counted in memory meanwhile; the
    // error (said in the status box) when they could not all be read, which leaves
    // the counters as they are and unloaded.
    std::optional<store::StoreError> loadCounters();
    // A failed read, said once per distinct error.
    void noteReadFailure(const store::StoreError& error);
    void showSettings();
    // Switches monitoring on (with a watch pass) or off and shows it: the button,
    // the tray menu's entry, the big status text and a status line ending in
    // ellipsis.
    void setMonitoring(bool on, std::string_view ellipsis);
    // The watch pass run as monitoring is switched on.
    void startMonitoringPass();
    // Starts the today / current-month groups afresh when the date has moved on.
    void rollOverCounters();
    // Opens the relay's journal and goes on from what it holds.
    void openJournal();

    platform::Host& host_;
    platform::Desktop& desktop_;
    MainView& view_;
    store::ConfigStore store_;
    store::Settings settings_;
    store::UsageCounters counters_;
    winaccess::WindowModel model_;
    StatusDisplay status_;
    bool monitoring_ = false;
    bool startupPass_ = false;
    // Counters are loaded from the store once; later reloads of the settings keep
    // the counts made in memory since. Until they could be read, no save writes
    // them.
    bool countersLoaded_ = false;
    // The last load of the settings could not read the store.
    bool settingsUnread_ = false;
    // The start-up switch as last read or saved, for a dialog opened while the
    // store cannot be read.
    std::optional<bool> monitorOnStart_;
    // The stored style could not be read at start-up: it is not written back.
    bool styleUnread_ = false;
    std::optional<store::StoreError> reportedStoreError_;
    std::set<std::pair<std::string, std::string>> reportedValues_;
    std::vector<std::string> startUpNotices_;
    store::RelayJournal journal_;
    // The journal is there but could not be read: nothing is watched or sent until it
    // can be (the watch timer tries again).
    bool journalWaiting_ = false;
    relay::RelayState relayState_;
    winaccess::WatchContext watch_;
    relay::RelayContext relay_;
};

}  // namespace pelmo::shell
