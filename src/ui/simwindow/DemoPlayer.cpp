/*
 * Plays a parsed scenario in real time against the simulated programs and the running application.
 * load() parses the scenario and rewinds it, and start() resets the elapsed clock and the window's
 * switches. playDue() then runs every event whose time has passed and rearms a single-shot timer
 * for the next one, while a 500 ms timer keeps the progress line current. Program commands go
 * through runClick, and simulated-program events act on the programs directly. After the last
 * event, auto-login is turned back on and ended() fires.
 */
#include "ui/simwindow/DemoPlayer.h"

#include "headless/SettingsEvent.h"
#include "shell/Application.h"
#include "ui/simwindow/SimDesktopWindow.h"
#include "ui/simwindow/SimPrograms.h"

namespace pelmo::ui {

namespace {

using nlohmann::json;

// Returns the named field converted to T, or fallback when the event lacks that field.
template <typename T>
T field(const json& f, const char* name, T fallback) {
    auto it = f.find(name);
    return it == f.end() ? fallback : it->get<T>();
}

// The event's own value wins, then the stored setting, then fallback: with no "account" field and
// an empty stored account, the client logs in as "shop1".
std::string orSetting(const json& f, const char* name, const std::string& setting,
                      const char* fallback) {
    if (auto it = f.find(name); it != f.end()) return it->get<std::string>();
    return setting.empty() ? fallback : setting;
}

}  // namespace

DemoPlayer::DemoPlayer(SimPrograms& programs, SimDesktopWindow* window, shell::Application& app,
                       std::function<void(std::function<void()>)> runClick, QObject* parent)
    : QObject(parent),
      programs_(programs),
      window_(window),
      app_(app),
      runClick_(std::move(runClick)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DemoPlayer::playDue);
    connect(&progress_, &QTimer::timeout, this, &DemoPlayer::showProgress);
}

std::optional<std::string> DemoPlayer::load(std::istream& in) {
    scenario_ = headless::parseScenario(in);
    next_ = 0;
    if (scenario_.error) {
        return "line " + std::to_string(scenario_.error->line) + ": " + scenario_.error->message;
    }
    return std::nullopt;
}

void DemoPlayer::start() {
    next_ = 0;
    clock_.start();
    if (window_) {
        // The scenario logs the programs in; the switches show how they stand.
        window_->setAutoLogin(false);
        window_->showClientSwitch(programs_.clientLoggedIn());
        window_->showFetionSwitch(programs_.fetionLoggedIn());
    }
    progress_.start(500);
    playDue();
}

void DemoPlayer::playDue() {
    const auto now = std::chrono::milliseconds(clock_.elapsed());
    // Runs every event already due, so a late timer catches up on all of them in one pass; "end"
    // moves next_ past the last event so finished() turns true.
    while (next_ < scenario_.events.size() && scenario_.events[next_].at <= now) {
        const headless::ScenarioEvent& event = scenario_.events[next_++];
        if (event.op == "end") {
            next_ = scenario_.events.size();
            break;
        }
        perform(event);
    }
    if (window_) window_->refresh();
    if (finished()) {
        progress_.stop();
        showProgress();
        if (window_) window_->setAutoLogin(true);
        emit ended();
        return;
    }
    // Reads the clock again after the events have run, so their running time is not waited a
    // second time: at 1200 ms elapsed with the next event at 3000 ms, the timer waits 1800 ms; an
    // overdue event gives a wait of 0.
    const auto wait = scenario_.events[next_].at - std::chrono::milliseconds(clock_.elapsed());
    timer_.start(std::max<qint64>(0, wait.count()));
}

QString DemoPlayer::progressText() const {
    if (finished()) return QStringLiteral("演示结束。");
    // The total is the last event's time in seconds, so a scenario ending at 42300 ms shows "/
    // 42"; both numbers are printed without decimals.
    const double total =
        scenario_.events.empty() ? 0.0 : scenario_.events.back().at.count() / 1000.0;
    return QStringLiteral("演示播放中：%1 / %2 秒")
        .arg(clock_.elapsed() / 1000.0, 0, 'f', 0)
        .arg(total, 0, 'f', 0);
}

void DemoPlayer::showProgress() {
    if (window_) window_->setDemoStatus(progressText());
}

void DemoPlayer::perform(const headless::ScenarioEvent& event) {
    const std::string& op = event.op;
    const json& f = event.fields;
    const store::Settings& s = app_.settings();
    if (op == "settings") {
        // values is captured by copy, so the lambda does not depend on the event outliving this
        // call.
        runClick_([this, values = f["values"]] {
            shell::SettingsChange change = headless::settingsChange(values);
            // The demo's settings stand for those stored before the program
            // starts; its "start" applies the switch.
            change.applyStartSwitch = false;
            const shell::SettingsOutcome outcome = app_.changeSettings(change);
            if (!outcome.ok()) app_.showstatus(outcome.message());
        });
    } else if (op == "start") {
        // The program runs already; what its start-up would take from the settings
        // stored so far is taken now.
        runClick_([this] {
            app_.InitConfig1();
            app_.InitConfig2();
        });
    } else if (op == "monitoring.toggle") {
        runClick_([this] { app_.ToggleMonitoring(); });
    } else if (op == "click") {
        // Command3 maps to the monitoring toggle, as "monitoring.toggle" does; any other button
        // name does nothing.
        const std::string button = f["button"].get<std::string>();
        runClick_([this, button] {
            if (button == "Command1") app_.command1Click();
            if (button == "Command2") app_.command2Click();
            if (button == "Command3") app_.ToggleMonitoring();
            if (button == "Command4") app_.command4Click();
        });
    } else if (op == "client.login") {
        sim::ChatClient::LoginOptions options;
        options.phoneBound = field(f, "phoneBound", options.phoneBound);
        options.smsLeft = field(f, "smsLeft", options.smsLeft);
        options.smsIconX = field(f, "smsIconX", options.smsIconX);
        options.smsWindowDelay = std::chrono::milliseconds(
            field<std::int64_t>(f, "smsWindowDelay", options.smsWindowDelay.count()));
        options.phoneNumber =
            orSetting(f, "phoneNumber", s.phonenumber, options.phoneNumber.c_str());
        programs_.loginClient(orSetting(f, "account", s.taobaoid, "shop1"), options);
        if (window_) window_->showClientSwitch(true);
    } else if (op == "client.logout") {
        programs_.logoutClient();
        if (window_) window_->showClientSwitch(false);
    } else if (op == "fetion.login" || op == "fetion.chat.open") {
        // Both ops log Fetion in the same way and differ only in the last argument, which is true
        // only for "fetion.chat.open".
        programs_.loginFetion(orSetting(f, "local", s.fetionlocal, "pelmo-local"),
                              orSetting(f, "remote", s.fetionremote, "13800138000"),
                              op == "fetion.chat.open");
        if (window_) window_->showFetionSwitch(true);
    } else if (op == "fetion.chat.close") {
        if (programs_.fetion()) programs_.fetion()->closeChat();
    } else if (op == "fetion.logout") {
        programs_.logoutFetion();
        if (window_) window_->showFetionSwitch(false);
    } else if (op == "phone.sms" || op == "phone.fetion") {
        const std::string text = f["text"].get<std::string>();
        const bool bySms = op == "phone.sms";
        // With a window, the reply goes through the window so the phone list also shows the
        // owner's line; without one, it goes straight to the phone.
        if (window_) {
            window_->replyFromPhone(text, bySms);
        } else if (bySms) {
            programs_.phone().replyBySms(text);
        } else {
            programs_.phone().replyByFetion(text);
        }
    } else if (sim::ChatClient* client = programs_.client(); client && client->loggedIn()) {
        if (op == "chat.open") client->openChat(f["customer"].get<std::string>());
        if (op == "chat.close") client->closeChat(f["customer"].get<std::string>());
        if (op == "chat.say")
            client->customerSays(f["customer"].get<std::string>(), f["text"].get<std::string>(),
                                 field(f, "offline", false));
        if (op == "owner.say")
            client->ownerSays(f["customer"].get<std::string>(), f["text"].get<std::string>());
        if (op == "sms.open") client->openSmsWindow();
        if (op == "sms.close") client->closeSmsWindow();
    }
    // "answer": the person answers the program's questions.
}

}  // namespace pelmo::ui
