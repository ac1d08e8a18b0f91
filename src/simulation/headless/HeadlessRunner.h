#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"
#include "simulation/headless/ProgramFolder.h"
#include "simulation/headless/TimerSchedule.h"
#include "simulation/headless/VirtualClockHost.h"
#include "simulation/world/Scenario.h"
#include "simulation/world/ScenarioInterpreter.h"
#include "simulation/world/SimWorld.h"

namespace pelmo::sim {

// Runs the application on the simulated desktop with a virtual clock, driven by
// scenario events, and reports what happens as JSON lines:
//   {"at":ms,"event":"status","text":...}            every status line, without its time stamp
//   {"at":ms,"event":"phone","channel":"sms"|"fetion","text":...}   every text the phone gets
//   {"at":ms,"event":"chat.sent","customer":...,"text":...}        every text a chat window sends
//   {"at":ms,"event":"counters","values":{...}}       the twelve counters, at the end
//   {"at":ms,"event":"killed"} / {"at":ms,"event":"launched"}   the program ended as a
//                                                     killed process does / started again
// "at" is virtual time in ms since the run began. The four timers fire at their
// intervals in due-time order, one at a time; the desktop pumps between handlers.
class HeadlessRunner {
  public:
    using Line = nlohmann::ordered_json;
    struct Options {
        // The program folder (db/, log/); a fresh temporary one, removed at the end,
        // when empty.
        std::filesystem::path folder;
        // Told of message boxes, questions and events that could not be done.
        std::function<void(std::string_view)> notice;
    };

    HeadlessRunner(std::function<void(const Line&)> output, Options options);
    explicit HeadlessRunner(std::function<void(const Line&)> output);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Plays a whole scenario and ends with the counters line. Outside events (the
    // chat programs, the phone) happen at their times, also while a handler waits;
    // the user's actions (settings, start, toggles, clicks, answers) between
    // handlers. At equal times the outside world moves first. The run stops at
    // "end", or at the last event.
    void play(const Scenario& scenario);

    // Step by step, for callers that react to what happens:
    // does one event now (its "at" is ignored); the reason when it is no valid event.
    std::optional<std::string> perform(const nlohmann::json& event);
    // Runs the timers and the outside world up to the virtual time t.
    void runUntil(std::chrono::milliseconds t);
    // Prints the counters line.
    void finish();
    // Ends the program as a killed process does: nothing more of it runs, nothing more
    // is written, its timers stop; the outside programs carry on. during: "" at once,
    // "enter" right after it next posts Enter (in the middle of a handler: the text
    // goes out, the record after it is never written), "wait" as it next waits.
    void kill(std::string_view during = {});
    // A fresh program over the same folder, as a person or Windows starts it again.
    void launch() { start(); }
    bool running() const { return app_ != nullptr; }

    std::chrono::milliseconds now() const { return world_.desktop().elapsed(); }
    // When the last relay tick began (pages are read at its start); 0 before the first.
    std::chrono::milliseconds lastRelayTick() const { return lastRelayTick_; }
    SimDesktop& desktop() { return world_.desktop(); }
    Phone& phone() { return world_.phone(); }
    SimWorld& world() { return world_; }
    // nullptr before the events that create them.
    shell::Application* application() { return app_.get(); }
    ChatClient* client() { return world_.client(); }
    Fetion* fetion() { return world_.fetion(); }
    const std::filesystem::path& programFolder() const { return folder_.path(); }

  private:
    void emit(Line line);
    void notice(std::string_view text);
    void start();
    void storeBeforeStart(const nlohmann::json& values);
    // Runs until t, taking the user's actions from the queue in their turn; false
    // once an "end" was taken.
    bool runLoop(std::chrono::milliseconds t, std::deque<ScenarioEvent>* userEvents);
    void advanceTo(std::chrono::milliseconds t);
    // Runs one of the program's handlers or commands; a kill armed for its middle
    // ends the program there.
    void runProgram(const std::function<void()>& step);
    void endProgram();

    std::function<void(const Line&)> output_;
    std::function<void(std::string_view)> notice_;
    ProgramFolder folder_;
    SimWorld world_;
    VirtualClockHost host_;
    shell::RecordingView view_;
    std::unique_ptr<shell::Application> app_;
    TimerSchedule timers_;
    ScenarioInterpreter interpreter_;
    bool finished_ = false;
    bool started_ = false;
    std::chrono::milliseconds lastRelayTick_{0};
};

}  // namespace pelmo::sim
