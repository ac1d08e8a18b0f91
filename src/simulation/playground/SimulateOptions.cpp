/*
 * Scans the arguments once, setting the options for the three known switches and skipping
 * everything else. The first bad --sim-chats value stops the scan and returns the options read so
 * far along with the error.
 */
#include "simulation/playground/SimulateOptions.h"

#include "platform/Text.h"

namespace pelmo::sim {

SimulateChoice parseSimulateOptions(const std::vector<std::string>& args) {
    SimulateChoice choice;
    SimulateOptions& o = choice.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--simulate") {
            o.simulate = true;
        } else if (a == "--demo") {
            o.simulate = o.demo = true;
            // The next argument counts as the file only when it does not begin with "--", so
            // "--demo --sim-chats 3" keeps the shipped demo.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) o.scenarioFile = args[++i];
        } else if (a == "--sim-chats") {
            const auto n =
                i + 1 < args.size() ? platform::text::parseWholeNumber(args[i + 1]) : std::nullopt;
            // A missing value, a non-number and an out-of-range number all give the same error.
            // Otherwise ++i consumes the value.
            if (!n || *n < 0 || *n > 99) {
                choice.error = "--sim-chats needs a number from 0 to 99";
                return choice;
            }
            o.chats = static_cast<int>(*n);
            ++i;
        }
    }
    return choice;
}

}  // namespace pelmo::sim
