#pragma once

#include "platform/Host.h"
#include "simulation/playground/SimulateOptions.h"

namespace pelmo::sim {

// The resource id of the demo scenario shipped inside pelmo.exe.
constexpr int kDemoScenarioResource = 2;

// pelmo.exe on the simulated desktop: the main window with the playable window
// beside it and, with --demo, the demo played in a program folder of its own (the
// owner's settings are never touched). Runs until the program ends; its exit code.
int runSimulated(platform::Host& machine, const SimulateOptions& options);

}  // namespace pelmo::sim
