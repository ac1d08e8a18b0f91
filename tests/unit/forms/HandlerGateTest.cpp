#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/HandlerGate.h"

namespace pelmo::forms {
namespace {

TEST(HandlerGateTest, HandlersArrivingDuringAnotherRunAfterItOncePerKind) {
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

TEST(HandlerGateTest, AFailingHandlerFreesTheGate) {
    HandlerGate gate;
    EXPECT_THROW(gate.run(HandlerGate::Click, [] { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    bool ran = false;
    gate.run(HandlerGate::Click, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmo::forms
