#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace pelmo::sim {

// The application's timers on a virtual clock: each fires at its interval, the one
// due first goes first (equal times in the order the timers were added), and a
// timer that fell behind while a handler blocked fires once as soon as it can,
// not once per missed interval.
class TimerSchedule {
  public:
    void add(std::chrono::milliseconds interval, std::chrono::milliseconds start,
             std::function<void()> handler);
    // When the next timer is due; nullopt without timers.
    std::optional<std::chrono::milliseconds> nextDue() const;
    // Runs the timer due first and sets its next time after now() as it is once the
    // handler has returned.
    void fireNext(const std::function<std::chrono::milliseconds()>& now);
    bool empty() const { return timers_.empty(); }

  private:
    struct Timer {
        std::chrono::milliseconds interval;
        std::chrono::milliseconds due;
        std::function<void()> handler;
    };
    std::vector<Timer> timers_;
};

}  // namespace pelmo::sim
