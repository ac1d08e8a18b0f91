/*
 * Base for runner tests: play parses a JSON-lines scenario, builds a fresh HeadlessRunner and
 * plays the scenario through it. The runner's line callback appends each printed line to lines and
 * its notice callback appends to notices, so texts and counters can read the whole run afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simulation/headless/HeadlessRunner.h"
#include "simulation/world/Scenario.h"

namespace pelmo::sim::test {

using sim::parseScenario;
using sim::Scenario;

// Plays scenarios on the headless runner and keeps every line it prints.
class RunnerFixture : public ::testing::Test {
  protected:
    using Line = HeadlessRunner::Line;

    void play(const std::string& jsonl) {
        std::istringstream in(jsonl);
        Scenario scenario = parseScenario(in);
        // The streamed message is built only when the assertion fails, so error is dereferenced
        // only when set; on failure play returns here and no runner is built.
        ASSERT_FALSE(scenario.error) << scenario.error->line << ": " << scenario.error->message;
        makeRunner();
        runner->play(scenario);
    }
    void makeRunner() {
        // Replaces any earlier runner; lines and notices are kept, not cleared.
        runner = std::make_unique<HeadlessRunner>(
            [this](const Line& l) { lines.push_back(l); },
            HeadlessRunner::Options{{}, [this](std::string_view n) { notices.emplace_back(n); }});
    }

    // The "text" of every line of that event, in order.
    std::vector<std::string> texts(const std::string& event) const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l["event"] == event) out.push_back(l["text"].get<std::string>());
        return out;
    }
    // Needs at least one printed line, and reads "values" from the last one, which the tests
    // expect to be the closing counters line.
    const Line& counters() const { return lines.back()["values"]; }

    std::unique_ptr<HeadlessRunner> runner;
    std::vector<Line> lines;
    std::vector<std::string> notices;
};

}  // namespace pelmo::sim::test
