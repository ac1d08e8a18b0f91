#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmo::sim {

// The command line's choice of desktop:
//   --simulate        the simulated desktop with its playable window
//   --demo [file]     the demo scenario (or the file) played on it
//   --sim-chats N     N customer chats open at start, each with a message waiting
struct SimulateOptions {
    bool simulate = false;
    bool demo = false;
    std::string scenarioFile;  // empty: the demo shipped with the program
    int chats = 0;
};

// Reads the arguments (without the program's name). Arguments it does not know are
// left to others (a shortcut's extra words never keep the program from starting);
// a bad count of chats is an error with its reason.
struct SimulateChoice {
    SimulateOptions options;
    std::optional<std::string> error;
};
SimulateChoice parseSimulateOptions(const std::vector<std::string>& args);

}  // namespace pelmo::sim
