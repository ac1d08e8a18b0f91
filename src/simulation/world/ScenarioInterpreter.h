#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "simulation/desktop/Phone.h"
#include "simulation/world/Scenario.h"
#include "simulation/world/SimWorld.h"

namespace pelmo::shell {
class Application;
}

namespace pelmo::sim {

// Does what a scenario's events say: the outside world's events (the chat
// programs, the phone) on the simulated world, the user's actions on the program.
// How the program runs (created by "start" or running already, commands between
// timer handlers, questions answered by the script or by a person) is the driver's
// part, given as Program.
class ScenarioInterpreter {
  public:
    struct Program {
        // The running core; nullptr before "start".
        std::function<shell::Application*()> application;
        // "start".
        std::function<void()> start;
        // "pelmo.kill": the program ends as a killed process does, at once or
        // ("during") right after it next posts Enter or as it next waits;
        // "pelmo.launch": a fresh program over the same folder. When empty, the driver
        // cannot and the event is a notice.
        std::function<void(std::string_view during)> kill;
        std::function<void()> launch;
        // Runs one of the user's commands so that it never overlaps a timer handler;
        // when empty, at once.
        std::function<void(std::function<void()>)> run;
        // "answer": the answer to the program's next question; when empty a person
        // answers and the event is skipped.
        std::function<void(bool yes)> answer;
        // "settings" before "start": stores them where the program will find them;
        // when empty, such settings are a notice.
        std::function<void(const nlohmann::json& values)> storeBeforeStart;
        // Settings events stand for those stored before the program started: the
        // start-up switch waits for "start".
        bool settingsBeforeStart = false;
        // Settings the running program refused, and why; when empty, a notice.
        std::function<void(std::string_view why)> settingsRefused;
        // "phone.sms" / "phone.fetion": the owner replies; when empty, straight from
        // the world's phone.
        std::function<void(const std::string& text, Channel channel)> phoneReply;
        // An event that could not be done, and why.
        std::function<void(std::string_view)> notice;
    };

    ScenarioInterpreter(SimWorld& world, Program program);

    // Whether the event happens in the outside world (a driver lets those happen at
    // their time, also while a timer handler waits) rather than being the user's.
    static bool isWorldEvent(std::string_view op);

    // Does one (checked) event now; its time is the driver's business. "end" does
    // nothing. An event that cannot be done (a chat event while the client is not
    // logged in, a command before "start") is a notice and changes nothing.
    void perform(const ScenarioEvent& event);

  private:
    void performWorld(const ScenarioEvent& event);
    void performUser(const ScenarioEvent& event);
    shell::Application* application() const;
    void runCommand(std::function<void()> command);
    void notice(const ScenarioEvent& event, std::string_view why);
    // A setting the scenario stored ("" fallback when none or empty): the accounts
    // the outside programs log in with unless an event names them.
    std::string knownSetting(std::string_view key, std::string fallback) const;

    SimWorld& world_;
    Program program_;
    // Settings the scenario stored, by lower-case key.
    std::map<std::string, std::string> settings_;
};

}  // namespace pelmo::sim
