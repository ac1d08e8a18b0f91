// pelmo-sim: plays a scenario on the simulated desktop and prints what happens as
// JSON lines.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "simulation/headless/HeadlessRunner.h"
#include "simulation/world/Scenario.h"

namespace {

int usage() {
    std::cerr << "usage: pelmo-sim [--folder DIR] SCENARIO.jsonl   (SCENARIO '-' reads stdin)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioPath;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return usage();
        } else if (scenarioPath.empty()) {
            scenarioPath = argv[i];
        } else {
            return usage();
        }
    }
    if (scenarioPath.empty()) return usage();

    pelmo::sim::Scenario scenario;
    if (scenarioPath == "-") {
        scenario = pelmo::sim::parseScenario(std::cin);
    } else {
        std::ifstream in(scenarioPath, std::ios::binary);
        if (!in) {
            std::cerr << "pelmo-sim: cannot read " << scenarioPath << "\n";
            return 2;
        }
        scenario = pelmo::sim::parseScenario(in);
    }
    if (scenario.error) {
        std::cerr << "pelmo-sim: " << scenarioPath << " line " << scenario.error->line << ": "
                  << scenario.error->message << "\n";
        return 2;
    }

    pelmo::sim::HeadlessRunner::Options options;
    options.folder = folder;
    options.notice = [](std::string_view text) { std::cerr << "pelmo-sim: " << text << "\n"; };
    pelmo::sim::HeadlessRunner runner(
        [](const pelmo::sim::HeadlessRunner::Line& line) {
            // Texts from the outside programs may hold broken UTF-8: replaced, not fatal.
            std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                      << '\n';
        },
        options);
    runner.play(scenario);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
