#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/world/Scenario.h"
#include "simulation/world/ScenarioInterpreter.h"
#include "simulation/world/SimWorld.h"

namespace pelmo::shell {
class Application;
}

namespace pelmo::sim {

class Playground;

// Plays a scenario (the headless runner's JSON Lines) in real time on the playable
// simulated desktop and the running program; the window's timer says how much time
// has passed. The program runs already, so "start" takes up the settings stored so
// far; questions are answered by the person in front of the screen, so "answer"
// events are skipped.
class DemoPlayback {
  public:
    // runClick runs a command of the program so that it never overlaps a timer
    // handler. playground may be null (no window).
    DemoPlayback(SimWorld& world, Playground* playground, shell::Application& app,
                 std::function<void(std::function<void()>)> runClick);

    // Reads the scenario; the reason (with its line) when it is not one.
    std::optional<std::string> load(std::istream& in);
    std::optional<std::string> load(std::string_view text);
    // Starts from time 0: the scenario logs the programs in, not the settings.
    void start();
    // Does every event due by `elapsed` since start(). The time until the next
    // event, or nullopt once the scenario has ended (an "end" event ends it early).
    std::optional<std::chrono::milliseconds> playDue(std::chrono::milliseconds elapsed);
    bool finished() const { return next_ >= scenario_.events.size(); }
    std::size_t played() const { return next_; }
    // "演示播放中：12 / 65 秒", or "演示结束。" once it has ended.
    std::string progressText(std::chrono::milliseconds elapsed) const;

    // Does one event now (its time is ignored).
    void perform(const ScenarioEvent& event);

  private:
    std::optional<std::string> take(Scenario scenario);
    void showSwitches();

    SimWorld& world_;
    Playground* playground_;
    ScenarioInterpreter interpreter_;
    Scenario scenario_;
    std::size_t next_ = 0;
};

}  // namespace pelmo::sim
