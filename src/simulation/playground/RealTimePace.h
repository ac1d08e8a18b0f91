#pragma once

#include <chrono>

#include "simulation/desktop/SimDesktop.h"

namespace pelmo::sim {

// Moves the simulated desktop on in real time: posted input is delivered and timed
// events happen as the wall clock passes. The window's timer reports the time since
// the start; a report that goes back (a clock set back) moves nothing.
class RealTimePace {
  public:
    explicit RealTimePace(SimDesktop& desktop) : desktop_(desktop) {}

    void at(std::chrono::milliseconds sinceStart) {
        if (sinceStart <= advanced_) return;
        const auto step = sinceStart - advanced_;
        advanced_ = sinceStart;
        desktop_.advance(step);
    }

  private:
    SimDesktop& desktop_;
    std::chrono::milliseconds advanced_{0};
};

}  // namespace pelmo::sim
