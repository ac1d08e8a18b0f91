/*
 * Runs the program's core without a window, on a simulated desktop with a simulated host, view,
 * phone, chat client and Fetion, and a simulated clock. play splits a scenario into world events,
 * which go onto the desktop's schedule, and user events, which runLoop takes in time order along
 * with the core's four timers. perform runs a single JSON event at once. Results leave through
 * emit as JSON lines stamped with the simulated time, and problems go to the notice callback.
 * start must come before any user action other than settings, answer and end, and finish reports
 * the counters once.
 */
#include "headless/HeadlessRunner.h"

#include <algorithm>
#include <array>
#include <utility>

#include "headless/SettingsEvent.h"
#include "platform/Text.h"
#include "store/SettingKeys.h"

namespace pelmo::headless {

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// start registers all four periods from the same start time, so their due times can meet; runLoop
// then fires them one per pass.
constexpr auto kWatchInterval = 5000ms;
constexpr auto kForwardInterval = 10000ms;
constexpr auto kRelayInterval = 500ms;
constexpr auto kMinuteInterval = 60000ms;

// Events of the outside world (the chat programs and the phone); the rest are the
// user's actions on Pelmo.
constexpr std::array<std::string_view, 15> kWorldOps = {
    "client.login",     "client.logout",     "chat.open",     "chat.close",  "chat.say",
    "owner.say",        "sms.open",          "sms.close",     "sms.balance", "fetion.login",
    "fetion.chat.open", "fetion.chat.close", "fetion.logout", "phone.sms",   "phone.fetion"};

// The message of a status line "[date time]message".
std::string_view withoutTimeStamp(std::string_view line) {
    // A line that does not start with '[', or has no ']', comes back whole; "[1/2 10:00]Started"
    // gives "Started".
    if (line.empty() || line.front() != '[') return line;
    const auto close = line.find(']');
    return close == std::string_view::npos ? line : line.substr(close + 1);
}

// A missing field and a field that is not a string both give the fallback, so a number given for a
// text field is silently replaced.
std::string stringField(const json& fields, const char* name, std::string fallback = {}) {
    auto it = fields.find(name);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// Unlike stringField there is no type check: a field that is present with another type makes
// nlohmann's get<T> throw.
template <typename T>
T field(const json& fields, const char* name, T fallback) {
    auto it = fields.find(name);
    return it != fields.end() ? it->get<T>() : fallback;
}

}  // namespace

HeadlessRunner::HeadlessRunner(std::function<void(const Line&)> output)
    : HeadlessRunner(std::move(output), Options{}) {}

// The callbacks turn the host's notices, the view's status lines and what reaches the phone into
// output.
HeadlessRunner::HeadlessRunner(std::function<void(const Line&)> output, Options options)
    : output_(std::move(output)),
      notice_(std::move(options.notice)),
      folder_(options.folder),
      host_(desktop_, folder_.path()) {
    host_.onNotice = [this](std::string_view text) { notice(text); };
    view_.onStatusLine = [this](std::string_view line) {
        // The stamp is cut off because the line's time already travels in the emitted "at" field.
        emit({{"event", "status"}, {"text", std::string(withoutTimeStamp(line))}});
    };
    phone_.onReceive = [this](const sim::Phone::Received& r) {
        emit({{"event", "phone"},
              {"channel", r.channel == sim::Channel::Sms ? "sms" : "fetion"},
              {"text", r.text}});
    };
}

HeadlessRunner::~HeadlessRunner() {
    // The core goes first: it holds the desktop, the host and the view.
    timers_ = TimerSchedule{};
    app_.reset();
}

void HeadlessRunner::emit(Line line) {
    // The stamp goes in first and the line's own keys are copied over it, so a line that carries
    // its own "at" replaces the stamp.
    Line out;
    out["at"] = now().count();
    for (auto& [key, value] : line.items()) out[key] = std::move(value);
    if (output_) output_(out);
}

void HeadlessRunner::notice(std::string_view text) {
    if (notice_) notice_(text);
}

bool HeadlessRunner::isWorldEvent(std::string_view op) const {
    return std::find(kWorldOps.begin(), kWorldOps.end(), op) != kWorldOps.end();
}

// With no events only the counters are emitted. The run ends at the last event's time, or earlier
// at an "end" event: with the last event at 90 s and "end" at 30 s, the clock stops at 30 s and
// later world events never come due.
void HeadlessRunner::play(const Scenario& scenario) {
    if (scenario.events.empty()) {
        finish();
        return;
    }
    auto end = scenario.events.back().at;
    std::deque<ScenarioEvent> userEvents;
    for (const ScenarioEvent& event : scenario.events) {
        if (isWorldEvent(event.op)) {
            // Shared so the scheduled copy outlives this loop cheaply.
            auto copy = std::make_shared<ScenarioEvent>(event);
            // The delay is counted from the current simulated time: an event at 12 s, scheduled
            // when the clock reads 2 s, is set 10 s ahead.
            desktop_.schedule(event.at - now(), [this, copy] { performWorld(*copy); });
        } else {
            userEvents.push_back(event);
            if (event.op == "end") end = std::min(end, event.at);
        }
    }
    // The result of runLoop is ignored, so the counters are sent whether or not an "end" event
    // stopped the run.
    runLoop(end, &userEvents);
    finish();
}

// The event is checked first and the problem text is returned. A valid event is stamped with the
// current time, done at once, and the desktop is pumped before returning. The clock does not move
// here; runUntil moves it.
std::optional<std::string> HeadlessRunner::perform(const json& event) {
    if (auto problem = checkEvent(event)) return problem;
    ScenarioEvent e;
    e.at = now();
    e.op = event["do"].get<std::string>();
    e.fields = event;
    if (isWorldEvent(e.op)) {
        performWorld(e);
    } else {
        performUser(e);
    }
    desktop_.pump();
    return std::nullopt;
}

void HeadlessRunner::runUntil(std::chrono::milliseconds t) { runLoop(t, nullptr); }

// Each pass takes the earlier of the next user event and the next timer, and the user event wins a
// tie: a user event at 5000 ms and the watch timer at 5000 ms run user first, timer on the next
// pass. When nothing is due by t, the clock moves to t and true is returned. An "end" event
// returns false and leaves the clock at its time.
bool HeadlessRunner::runLoop(std::chrono::milliseconds t, std::deque<ScenarioEvent>* userEvents) {
    for (;;) {
        const std::optional<std::chrono::milliseconds> userDue =
            userEvents && !userEvents->empty() ? std::optional(userEvents->front().at)
                                               : std::nullopt;
        const std::optional<std::chrono::milliseconds> timerDue = timers_.nextDue();
        const bool userFirst = userDue && (!timerDue || *userDue <= *timerDue);
        const auto due = userFirst ? userDue : timerDue;
        if (!due || *due > t) break;
        advanceTo(*due);
        if (userFirst) {
            ScenarioEvent event = std::move(userEvents->front());
            userEvents->pop_front();
            if (event.op == "end") return false;
            performUser(event);
        } else {
            timers_.fireNext([this] { return now(); });
        }
        // The desktop is pumped after every step so each one's effects are settled before the next
        // is chosen.
        desktop_.pump();
    }
    advanceTo(t);
    return true;
}

// The clock never goes back; a time at or before now does nothing.
void HeadlessRunner::advanceTo(std::chrono::milliseconds t) {
    if (t > now()) desktop_.advance(t - now());
}

// finished_ lets the counters go out only once. Before start they come from a default
// UsageCounters. Each key reaches its value through two member pointers, first the group and then
// the field.
void HeadlessRunner::finish() {
    if (finished_) return;
    finished_ = true;
    Line values = Line::object();
    const store::UsageCounters none;
    const store::UsageCounters& counters = app_ ? app_->counters() : none;
    for (const store::CounterKey& c : store::counterKeys()) {
        values[std::string(c.key.read)] = (counters.*c.group).*c.field;
    }
    emit({{"event", "counters"}, {"values", std::move(values)}});
}

void HeadlessRunner::start() {
    // This matches a second program start, which only brings the first one forward and ends.
    if (app_) {
        notice("start: the program already runs; the second instance ends at once");
        return;
    }
    app_ = std::make_unique<shell::Application>(host_, desktop_, view_);
    // Timer4 runs from the window's creation, the others from the Load event; both
    // happen now.
    const auto started = now();
    timers_.add(kWatchInterval, started, [this] { app_->onWatchTimer(); });
    timers_.add(kForwardInterval, started, [this] { app_->onForwardTimer(); });
    timers_.add(kRelayInterval, started, [this] { app_->onRelayTimer(); });
    timers_.add(kMinuteInterval, started, [this] { app_->onMinuteTimer(); });
    app_->startUp();
    app_->showStartUpNotices();
}

// Recognised keys whose values settingValueText can render are kept under their lower-case read
// name as defaults for the simulated clients. A running core receives them through changeSettings;
// otherwise they are written straight into the config store in the program folder.
void HeadlessRunner::storeSettings(const json& values) {
    for (const auto& [key, value] : values.items()) {
        if (auto k = settingKeyFor(key); k && settingValueText(value)) {
            settings_[platform::text::toLower(k->read)] = *settingValueText(value);
        }
    }
    if (app_) {
        // Through the program's one door for settings, as the settings dialog goes.
        const shell::SettingsOutcome outcome = app_->changeSettings(settingsChange(values));
        if (!outcome.ok()) notice("settings: " + outcome.message());
        return;
    }
    store::ConfigStore store(host_);
    store.OpenConfigDb(folder_.path());
    if (const store::StoreResult written = headless::storeSettings(store, values); !written) {
        notice("settings: not stored (" + written.error()->text() + ")");
    }
}

std::string HeadlessRunner::knownSetting(std::string_view key, std::string fallback) const {
    auto it = settings_.find(std::string(key));
    // A stored empty value counts as unset, so the fallback applies.
    return it == settings_.end() || it->second.empty() ? std::move(fallback) : it->second;
}

// A new client is built when there is none or the account differs, and the old one is destroyed
// before the new one is made.
sim::ChatClient* HeadlessRunner::ensureClient(const std::string& account) {
    if (!client_ || clientAccount_ != account) {
        client_.reset();  // first: its phone route must not outlive it
        client_ = std::make_unique<sim::ChatClient>(desktop_, phone_, account);
        clientAccount_ = account;
        client_->onSent = [this](const sim::ChatClient::Sent& s) {
            emit({{"event", "chat.sent"}, {"customer", s.customer}, {"text", s.text}});
        };
    }
    return client_.get();
}

sim::Fetion& HeadlessRunner::ensureFetion(const json& fields) {
    // Each account comes from the event, then from the settings, then from a fixed default. An
    // existing Fetion is replaced only when the event names accounts that differ, so an event with
    // no names reuses the one logged in even after the settings change.
    const std::string local =
        stringField(fields, "local", knownSetting("fetionlocal", "pelmo-local"));
    const std::string remote =
        stringField(fields, "remote", knownSetting("fetionremote", "13800138000"));
    const std::string accounts = local + '\n' + remote;
    // Accounts named in the event replace a Fetion logged in with others.
    const bool named = fields.contains("local") || fields.contains("remote");
    if (!fetion_ || (named && fetionAccounts_ != accounts)) {
        fetion_.reset();
        fetion_ = std::make_unique<sim::Fetion>(desktop_, phone_, local, remote);
        fetionAccounts_ = accounts;
    }
    return *fetion_;
}

// Logins, Fetion and phone events work at any time. Every other operation needs a logged-in client
// and otherwise only gives a notice with the scenario line. An unknown operation does nothing.
void HeadlessRunner::performWorld(const ScenarioEvent& event) {
    const std::string& op = event.op;
    const json& f = event.fields;
    if (op == "client.login") {
        sim::ChatClient::LoginOptions options;
        options.phoneBound = field(f, "phoneBound", options.phoneBound);
        options.smsLeft = field(f, "smsLeft", options.smsLeft);
        options.smsIconX = field(f, "smsIconX", options.smsIconX);
        options.smsWindowDelay = std::chrono::milliseconds{
            field<std::int64_t>(f, "smsWindowDelay", options.smsWindowDelay.count())};
        options.phoneNumber =
            stringField(f, "phoneNumber", knownSetting("phonenumber", options.phoneNumber));
        const std::string account = stringField(f, "account", knownSetting("taobaoid", "shop1"));
        // The old account is logged out before ensureClient destroys it, so the core sees that
        // client leave.
        if (client_ && client_->loggedIn() && clientAccount_ != account) client_->logout();
        ensureClient(account)->login(options);
        return;
    }
    if (op == "fetion.login") {
        ensureFetion(f).login();
        return;
    }
    if (op == "fetion.chat.open") {
        ensureFetion(f).openChat();
        return;
    }
    if (op == "phone.sms") {
        phone_.replyBySms(f["text"].get<std::string>());
        return;
    }
    if (op == "phone.fetion") {
        phone_.replyByFetion(f["text"].get<std::string>());
        return;
    }
    if (op == "fetion.chat.close" || op == "fetion.logout") {
        // Without a Fetion these events are dropped without a notice, unlike the chat-client
        // events below.
        if (!fetion_) return;
        op == "fetion.logout" ? fetion_->logout() : fetion_->closeChat();
        return;
    }
    // The rest is done in the chat client.
    if (!client_ || !client_->loggedIn()) {
        notice(op + " (line " + std::to_string(event.line) + "): the chat client is not logged in");
        return;
    }
    if (op == "client.logout") {
        client_->logout();
    } else if (op == "chat.open") {
        client_->openChat(f["customer"].get<std::string>());
    } else if (op == "chat.close") {
        client_->closeChat(f["customer"].get<std::string>());
    } else if (op == "chat.say") {
        client_->customerSays(f["customer"].get<std::string>(), f["text"].get<std::string>(),
                              field(f, "offline", false));
    } else if (op == "owner.say") {
        client_->ownerSays(f["customer"].get<std::string>(), f["text"].get<std::string>());
    } else if (op == "sms.open") {
        client_->openSmsWindow();
    } else if (op == "sms.close") {
        client_->closeSmsWindow();
    } else if (op == "sms.balance") {
        // A missing smsLeft sets the balance to 0.
        client_->setSmsLeft(field(f, "smsLeft", 0));
    }
}

// settings, start, answer and end work before start; answer queues a yes or no, yes by default,
// for the host's next question. Every other action needs the core.
void HeadlessRunner::performUser(const ScenarioEvent& event) {
    const std::string& op = event.op;
    const json& f = event.fields;
    if (op == "settings") {
        storeSettings(f["values"]);
        return;
    }
    if (op == "start") {
        start();
        return;
    }
    if (op == "answer") {
        host_.queueAnswer(field(f, "yes", true));
        return;
    }
    if (op == "end") return;
    if (!app_) {
        notice(op + " (line " + std::to_string(event.line) + "): the program has not started");
        return;
    }
    if (op == "monitoring.toggle") {
        app_->ToggleMonitoring();
    } else if (op == "click") {
        const std::string button = f["button"].get<std::string>();
        // Command3 does the same as monitoring.toggle, and an unknown button does nothing.
        if (button == "Command1") app_->command1Click();
        if (button == "Command2") app_->command2Click();
        if (button == "Command3") app_->ToggleMonitoring();
        if (button == "Command4") app_->command4Click();
    }
}

}  // namespace pelmo::headless
