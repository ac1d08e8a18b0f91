/*
 * Drives the simulated desktop from a repeating Qt timer, advancing it by the wall-clock time that
 * has passed since the last tick rather than by the nominal interval.
 */
#include "ui/simwindow/SimClock.h"

#include <chrono>

namespace pelmo::ui {

SimClock::SimClock(sim::SimDesktop& desktop) : desktop_(desktop) {
    connect(&timer_, &QTimer::timeout, this, &SimClock::tick);
}

SimClock::~SimClock() { timer_.stop(); }

void SimClock::start(int intervalMs) {
    elapsed_.start();
    advancedMs_ = 0;
    timer_.start(intervalMs);
}

void SimClock::tick() {
    const qint64 now = elapsed_.elapsed();
    const qint64 step = now - advancedMs_;
    if (step <= 0) return;
    advancedMs_ = now;
    desktop_.advance(std::chrono::milliseconds(step));
}

}  // namespace pelmo::ui
