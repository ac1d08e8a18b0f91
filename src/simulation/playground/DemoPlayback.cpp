/*
 * Plays a parsed scenario against the already running program. runningProgram wires the
 * interpreter's hooks to the Application and the optional Playground, and load stores the events
 * and resets the cursor next_. playDue then performs events in stored order while their time has
 * come. After each event, the window's switches are set from the world's login state without
 * logging anything in or out. The expected order of calls is load, start, then playDue with the
 * growing elapsed time.
 */
#include "simulation/playground/DemoPlayback.h"

#include <utility>

#include "shell/Application.h"
#include "simulation/playground/Playground.h"

namespace pelmo::sim {

namespace {

// The running program as the demo's scenario acts on it.
ScenarioInterpreter::Program runningProgram(shell::Application& app, Playground* playground,
                                            std::function<void(std::function<void()>)> runClick) {
    ScenarioInterpreter::Program program;
    // The hooks capture app by reference, so the Application must outlive the interpreter that
    // holds them.
    program.application = [&app] { return &app; };
    // The program runs already: it takes up what its start-up would read.
    program.start = [&app, runClick] {
        // Start-up reading goes through runClick like any other command, rather than being called
        // directly.
        runClick([&app] {
            app.loadSettings();
            app.applyStartSwitch();
        });
    };
    // runClick was copied into start's lambda above before being moved here; reversing the two
    // would leave start holding an empty function.
    program.run = std::move(runClick);
    // The demo's settings stand for those stored before the program starts; its
    // "start" applies the switch. What the program refuses it says in its status box.
    program.settingsBeforeStart = true;
    program.settingsRefused = [&app](std::string_view why) { app.showStatus(why); };
    // The owner's replies show on the window's phone.
    if (playground) {
        // Set only when a window exists, so phoneReply stays empty without one; playground is
        // captured as a raw pointer and must outlive the interpreter.
        program.phoneReply = [playground](const std::string& text, Channel channel) {
            playground->reply(text, channel == Channel::Sms);
        };
    }
    return program;
}

}  // namespace

DemoPlayback::DemoPlayback(SimWorld& world, Playground* playground, shell::Application& app,
                           std::function<void(std::function<void()>)> runClick)
    : world_(world),
      playground_(playground),
      interpreter_(world, runningProgram(app, playground, std::move(runClick))) {}

std::optional<std::string> DemoPlayback::load(std::istream& in) { return take(parseScenario(in)); }

std::optional<std::string> DemoPlayback::load(std::string_view text) {
    return take(parseScenario(text));
}

std::optional<std::string> DemoPlayback::take(Scenario scenario) {
    scenario_ = std::move(scenario);
    next_ = 0;
    if (scenario_.error) {
        const std::string why =
            "line " + std::to_string(scenario_.error->line) + ": " + scenario_.error->message;
        scenario_ = {};
        return why;
    }
    return std::nullopt;
}

void DemoPlayback::start() {
    next_ = 0;
    if (playground_) {
        playground_->setAutoLogin(false);
        showSwitches();
    }
}

std::optional<std::chrono::milliseconds> DemoPlayback::playDue(std::chrono::milliseconds elapsed) {
    // The loop stops at the first event not yet due, so any event stored behind it waits even if
    // its own time has passed.
    while (next_ < scenario_.events.size() && scenario_.events[next_].at <= elapsed) {
        const ScenarioEvent& event = scenario_.events[next_++];
        // "end" is not performed; it moves the cursor past every remaining event.
        if (event.op == "end") {
            next_ = scenario_.events.size();
            break;
        }
        perform(event);
    }
    if (finished()) {
        if (playground_) {
            playground_->setAutoLogin(true);
            playground_->setDemoStatus(progressText(elapsed));
        }
        return std::nullopt;
    }
    // Here next_ is below the size, so the index is valid. For example, the next event at 30000 ms
    // with 27500 ms elapsed gives 2500 ms.
    return scenario_.events[next_].at - elapsed;
}

std::string DemoPlayback::progressText(std::chrono::milliseconds elapsed) const {
    if (finished()) return "演示结束。";
    // Both counts are rounded to the nearest second. For example, 11600 ms elapsed and a last
    // event at 64600 ms give "12 / 65".
    const long long total =
        scenario_.events.empty() ? 0 : (scenario_.events.back().at.count() + 500) / 1000;
    return "演示播放中：" + std::to_string((elapsed.count() + 500) / 1000) + " / " +
           std::to_string(total) + " 秒";
}

void DemoPlayback::showSwitches() {
    // The show calls only set the switches, so the logins the scenario made are not undone by a
    // reconcile.
    playground_->showClientSwitch(world_.clientLoggedIn());
    playground_->showFetionSwitch(world_.fetionLoggedIn());
}

void DemoPlayback::perform(const ScenarioEvent& event) {
    interpreter_.perform(event);
    if (playground_) showSwitches();
}

}  // namespace pelmo::sim
