/*
 * Checks parseSimulateOptions on argument lists. It recognises --simulate, --demo with an optional
 * scenario file, and --sim-chats with a count, and passes over arguments it does not know. --demo
 * implies simulate. A missing, non-numeric, negative, too large or overflowing chat count yields
 * an error that names the option.
 */
#include <gtest/gtest.h>

#include "simulation/playground/SimulateOptions.h"

namespace pelmo::sim {
namespace {

TEST(SimulateOptionsTest, ReadsTheDesktopChoice) {
    struct Case {
        std::vector<std::string> args;
        bool simulate, demo;
        std::string file;
        int chats;
    };
    // Spaces around the count are accepted, so " 20 " reads as 20. A plain argument right after
    // --demo becomes its scenario file.
    const Case cases[] = {
        {{}, false, false, "", 0},
        {{"--simulate"}, true, false, "", 0},
        {{"--demo"}, true, true, "", 0},
        {{"--demo", "my demo.jsonl"}, true, true, "my demo.jsonl", 0},
        {{"--demo", "--sim-chats", "3"}, true, true, "", 3},
        {{"--simulate", "--sim-chats", " 20 "}, true, false, "", 20},
        {{"/autostart", "--simulate"}, true, false, "", 0},
    };
    for (const auto& c : cases) {
        const auto choice = parseSimulateOptions(c.args);
        ASSERT_FALSE(choice.error) << *choice.error;
        EXPECT_EQ(choice.options.simulate, c.simulate);
        EXPECT_EQ(choice.options.demo, c.demo);
        EXPECT_EQ(choice.options.scenarioFile, c.file);
        EXPECT_EQ(choice.options.chats, c.chats);
    }
}

TEST(SimulateOptionsTest, ABadChatCountIsRefusedWithItsReason) {
    // 100 is already refused, so accepted counts end below it. 99999999999 does not even fit an
    // int.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--simulate", "--sim-chats"},
                                                                  {"--sim-chats", "x"},
                                                                  {"--sim-chats", "-1"},
                                                                  {"--sim-chats", "100"},
                                                                  {"--sim-chats", "99999999999"}}) {
        const auto choice = parseSimulateOptions(args);
        ASSERT_TRUE(choice.error) << args.back();
        EXPECT_NE(choice.error->find("--sim-chats"), std::string::npos);
    }
}

}  // namespace
}  // namespace pelmo::sim
