#pragma once

#include <chrono>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::sim {

// One line of a scenario: what happens ("do") at a virtual time ("at", in ms from
// the start of the run), with the line's other fields.
struct ScenarioEvent {
    std::chrono::milliseconds at{0};
    std::string op;
    nlohmann::json fields;
    int line = 0;
};

struct ScenarioError {
    int line = 0;
    std::string message;
};

struct Scenario {
    std::vector<ScenarioEvent> events;  // in time order; equal times keep file order
    std::optional<ScenarioError> error;
};

// Reads a scenario: JSON Lines, one event object a line. Blank lines and lines
// starting with '#' are skipped. An event without "at" happens at the time of the
// one before it. Fails (error set, no events) on the first line that is not a known
// event with fields of the right types.
Scenario parseScenario(std::istream& in);
Scenario parseScenario(std::string_view text);

// Checks one event object; the reason it is wrong, or nullopt.
std::optional<std::string> checkEvent(const nlohmann::json& event);

}  // namespace pelmo::sim
