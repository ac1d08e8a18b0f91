#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/forms/HandlerGate.h"

namespace pelmo::forms {
namespace {

TEST(HandlerGateTest, TicksArrivingDuringAnotherRunAfterItOncePerKind) {
    HandlerGate gate;
    std::vector<std::string> order;
    gate.run(HandlerGate::Watch, [&] {
        order.push_back("watch begins");
        // Ticks that arrive while the watch pass waits with the event loop running.
        gate.run(HandlerGate::Relay, [&] { order.push_back("relay 1"); });
        gate.run(HandlerGate::Relay, [&] { order.push_back("relay 2"); });
        gate.run(HandlerGate::Minute, [&] {
            order.push_back("minute");
            gate.run(HandlerGate::Forward, [&] { order.push_back("forward"); });
        });
        EXPECT_TRUE(gate.busy());
        order.push_back("watch ends");
    });
    EXPECT_FALSE(gate.busy());
    const std::vector<std::string> expected{"watch begins", "watch ends", "relay 2", "minute",
                                            "forward"};
    EXPECT_EQ(order, expected);
}

// A forward waits for the SMS window while the owner saves the settings, saves the
// filter and saves the settings again: every command runs, in the order clicked,
// between the ticks that came meanwhile (folded, each where it first arrived).
TEST(HandlerGateTest, EveryClickWaitingForAHandlerRunsInTheOrderClicked) {
    HandlerGate gate;
    std::vector<std::string> order;
    gate.run(HandlerGate::Forward, [&] {
        gate.run(HandlerGate::Click, [&] { order.push_back("save settings"); });
        gate.run(HandlerGate::Relay, [&] { order.push_back("relay 1"); });
        gate.run(HandlerGate::Click, [&] {
            order.push_back("save filter");
            gate.run(HandlerGate::Click, [&] { order.push_back("status line"); });
        });
        gate.run(HandlerGate::Relay, [&] { order.push_back("relay 2"); });
        gate.run(HandlerGate::Click, [&] { order.push_back("save settings again"); });
        order.push_back("forward ends");
    });
    const std::vector<std::string> expected{"forward ends", "save settings",       "relay 2",
                                            "save filter",  "save settings again", "status line"};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(gate.busy());
}

TEST(HandlerGateTest, AFailingHandlerFreesTheGateAndWhatWaitedRunsWithTheNext) {
    HandlerGate gate;
    EXPECT_THROW(gate.run(HandlerGate::Click, [] { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    std::vector<std::string> order;
    EXPECT_THROW(gate.run(HandlerGate::Watch,
                          [&] {
                              gate.run(HandlerGate::Click, [&] { order.push_back("save"); });
                              throw std::runtime_error("watch failed");
                          }),
                 std::runtime_error);
    EXPECT_FALSE(gate.busy());
    EXPECT_TRUE(order.empty());
    gate.run(HandlerGate::Relay, [&] { order.push_back("relay"); });
    const std::vector<std::string> expected{"relay", "save"};
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace pelmo::forms
