/*
 * Wires the application, the simulated world, a virtual-clock host and a recording view into one
 * run, and turns what they report into JSON lines stamped with virtual time. The scenario's world
 * events go onto the desktop's own schedule, while user events and the four program timers share
 * one loop that advances the clock to whichever is due next. After each step the loop pumps the
 * desktop. Kills are armed as hooks that throw out of the running handler, and runProgram catches
 * them to tear the program down.
 */
#include "simulation/headless/HeadlessRunner.h"

#include <algorithm>
#include <utility>

#include "simulation/world/SettingsEvent.h"
#include "store/SettingKeys.h"

namespace pelmo::sim {

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr auto kWatchInterval = 5000ms;
constexpr auto kForwardInterval = 10000ms;
constexpr auto kRelayInterval = 500ms;
constexpr auto kMinuteInterval = 60000ms;

// Thrown through a handler of the program at the moment a kill armed for its middle
// comes: the program is gone from there on.
struct Killed {};

// The message of a status line "[date time]message".
std::string_view withoutTimeStamp(std::string_view line) {
    // Only a line that starts with '[' and has a ']' is cut: "[d t]hello" gives "hello", and
    // "hello" or "[broken" come back whole.
    if (line.empty() || line.front() != '[') return line;
    const auto close = line.find(']');
    return close == std::string_view::npos ? line : line.substr(close + 1);
}

}  // namespace

// Default Options mean an empty folder path, so the run gets a temporary folder that is removed at
// the end.
HeadlessRunner::HeadlessRunner(std::function<void(const Line&)> output)
    : HeadlessRunner(std::move(output), Options{}) {}

// Members are built in declaration order, so folder_ and world_ exist before host_ uses them; the
// interpreter's callbacks capture this and only reach app_ and timers_ when they are called.
HeadlessRunner::HeadlessRunner(std::function<void(const Line&)> output, Options options)
    : output_(std::move(output)),
      notice_(std::move(options.notice)),
      folder_(options.folder),
      host_(world_.desktop(), folder_.path()),
      interpreter_(world_, {.application = [this] { return app_.get(); },
                            .start = [this] { start(); },
                            .kill = [this](std::string_view during) { kill(during); },
                            .launch = [this] { launch(); },
                            .run = {},
                            .answer = [this](bool yes) { host_.queueAnswer(yes); },
                            .storeBeforeStart =
                                [this](const nlohmann::json& values) { storeBeforeStart(values); },
                            .settingsBeforeStart = false,
                            .settingsRefused = {},
                            .phoneReply = {},
                            .notice = [this](std::string_view text) { notice(text); }}) {
    host_.onNotice = [this](std::string_view text) { notice(text); };
    view_.onStatusLine = [this](std::string_view line) {
        emit({{"event", "status"}, {"text", std::string(withoutTimeStamp(line))}});
    };
    world_.phone().onReceive = [this](const Phone::Received& r) {
        emit({{"event", "phone"},
              {"channel", r.channel == Channel::Sms ? "sms" : "fetion"},
              {"text", r.text}});
    };
    world_.onChatSent = [this](const ChatClient::Sent& s) {
        emit({{"event", "chat.sent"}, {"customer", s.customer}, {"text", s.text}});
    };
}

HeadlessRunner::~HeadlessRunner() {
    // The core goes first: it holds the desktop, the host and the view.
    timers_ = TimerSchedule{};
    app_.reset();
}

void HeadlessRunner::emit(Line line) {
    Line out;
    // "at" is written first so it leads the ordered JSON; a key "at" in the given line would
    // overwrite it.
    out["at"] = now().count();
    for (auto& [key, value] : line.items()) out[key] = std::move(value);
    if (output_) output_(out);
}

void HeadlessRunner::notice(std::string_view text) {
    if (notice_) notice_(text);
}

void HeadlessRunner::play(const Scenario& scenario) {
    if (scenario.events.empty()) {
        finish();
        return;
    }
    // The run ends at the last event unless an earlier user "end" lowers it.
    auto end = scenario.events.back().at;
    std::deque<ScenarioEvent> userEvents;
    for (const ScenarioEvent& event : scenario.events) {
        if (ScenarioInterpreter::isWorldEvent(event.op)) {
            // Shared so the scheduled copy outlives this loop cheaply.
            auto copy = std::make_shared<ScenarioEvent>(event);
            // The delay is counted from the current virtual time, so the desktop fires the event
            // at its absolute time, also while a handler waits.
            desktop().schedule(event.at - now(), [this, copy] { interpreter_.perform(*copy); });
        } else {
            userEvents.push_back(event);
            if (event.op == "end") end = std::min(end, event.at);
        }
    }
    runLoop(end, &userEvents);
    finish();
}

std::optional<std::string> HeadlessRunner::perform(const json& event) {
    if (auto problem = checkEvent(event)) return problem;
    ScenarioEvent e;
    e.at = now();
    e.op = event["do"].get<std::string>();
    e.fields = event;
    runProgram([this, &e] { interpreter_.perform(e); });
    desktop().pump();
    return std::nullopt;
}

void HeadlessRunner::runUntil(std::chrono::milliseconds t) { runLoop(t, nullptr); }

bool HeadlessRunner::runLoop(std::chrono::milliseconds t, std::deque<ScenarioEvent>* userEvents) {
    for (;;) {
        const std::optional<std::chrono::milliseconds> userDue =
            userEvents && !userEvents->empty() ? std::optional(userEvents->front().at)
                                               : std::nullopt;
        const std::optional<std::chrono::milliseconds> timerDue = timers_.nextDue();
        // At equal times a user event runs before a timer.
        const bool userFirst = userDue && (!timerDue || *userDue <= *timerDue);
        const auto due = userFirst ? userDue : timerDue;
        // Nothing left due by t leaves the loop, and the final advanceTo still lets world events
        // up to t run.
        if (!due || *due > t) break;
        advanceTo(*due);
        if (userFirst) {
            ScenarioEvent event = std::move(userEvents->front());
            userEvents->pop_front();
            if (event.op == "end") return false;
            runProgram([this, &event] { interpreter_.perform(event); });
        } else {
            // The clock is passed in so the schedule can move a late timer's next due time up to
            // now.
            runProgram([this] { timers_.fireNext([this] { return now(); }); });
        }
        // Pumping after each step delivers input that the step posted before anything else runs.
        desktop().pump();
    }
    advanceTo(t);
    return true;
}

void HeadlessRunner::advanceTo(std::chrono::milliseconds t) {
    // Only moves forward: a target at or before now is ignored.
    if (t > now()) desktop().advance(t - now());
}

void HeadlessRunner::finish() {
    if (finished_) return;
    finished_ = true;
    Line values = Line::object();
    const store::UsageCounters none;
    // Without a program the counters come from a default-constructed set.
    const store::UsageCounters& counters = app_ ? app_->counters() : none;
    for (const store::CounterKey& c : store::counterKeys()) {
        // Each key names a member pointer for a group and one for a field inside it, so a single
        // loop reads every counter.
        values[std::string(c.key.read)] = (counters.*c.group).*c.field;
    }
    emit({{"event", "counters"}, {"values", std::move(values)}});
}

void HeadlessRunner::runProgram(const std::function<void()>& step) {
    try {
        step();
    } catch (const Killed&) {
        endProgram();
    }
}

void HeadlessRunner::kill(std::string_view during) {
    if (!app_) {
        notice("pelmo.kill: the program is not running");
        return;
    }
    if (during.empty()) {
        endProgram();
        return;
    }
    // Both hooks are cleared before the throw, so a kill fires once and the other hook cannot fire
    // later.
    const auto die = [this] {
        desktop().afterPostEnter = nullptr;
        host_.afterWait = nullptr;
        throw Killed{};
    };
    if (during == "enter") {
        desktop().afterPostEnter = [die](WindowHandle) { die(); };
    } else {
        host_.afterWait = die;
    }
}

void HeadlessRunner::endProgram() {
    // Clears a kill that was armed but not yet triggered, so it cannot hit a later launch.
    desktop().afterPostEnter = nullptr;
    host_.afterWait = nullptr;
    // Its objects go without a word: whatever it had not written stays unwritten.
    timers_ = TimerSchedule{};
    app_.reset();
    emit({{"event", "killed"}});
}

void HeadlessRunner::start() {
    if (app_) {
        notice("start: the program already runs; the second instance ends at once");
        return;
    }
    // std::exchange returns the old flag, so "launched" is emitted only from the second start on.
    if (std::exchange(started_, true)) emit({{"event", "launched"}});
    app_ = std::make_unique<shell::Application>(host_, desktop(), view_);
    // The timers start with the program, before its start-up.
    const auto started = now();
    // Every timer starts from the same moment, so the first ticks come at started + 500, 5000,
    // 10000 and 60000 ms.
    timers_.add(kWatchInterval, started, [this] { app_->onWatchTimer(); });
    timers_.add(kForwardInterval, started, [this] { app_->onForwardTimer(); });
    timers_.add(kRelayInterval, started, [this] {
        // Stamped before the handler runs, so lastRelayTick marks the tick's start.
        lastRelayTick_ = now();
        app_->onRelayTimer();
    });
    timers_.add(kMinuteInterval, started, [this] { app_->onMinuteTimer(); });
    runProgram([this] {
        app_->startUp();
        app_->showStartUpNotices();
    });
}

void HeadlessRunner::storeBeforeStart(const json& values) {
    // Settings are written through a store opened on the folder itself, with no program running.
    store::ConfigStore store(host_);
    store.OpenConfigDb(folder_.path());
    if (const store::StoreResult written = storeSettings(store, values); !written) {
        notice("settings: not stored (" + written.error()->text() + ")");
    }
}

}  // namespace pelmo::sim
