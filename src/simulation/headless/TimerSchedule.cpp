/*
 * Keeps a list of periodic timers and reports or fires whichever is due first. Ties go to the one
 * added first, because min_element returns the first of several minima.
 */
#include "simulation/headless/TimerSchedule.h"

#include <algorithm>

namespace pelmo::sim {

void TimerSchedule::add(std::chrono::milliseconds interval, std::chrono::milliseconds start,
                        std::function<void()> handler) {
    // A zero interval would leave due unchanged and fire forever at one instant, so intervals are
    // at least 1 ms.
    interval = std::max(interval, std::chrono::milliseconds{1});
    timers_.push_back({interval, start + interval, std::move(handler)});
}

std::optional<std::chrono::milliseconds> TimerSchedule::nextDue() const {
    if (timers_.empty()) return std::nullopt;
    auto first = std::min_element(timers_.begin(), timers_.end(),
                                  [](const Timer& a, const Timer& b) { return a.due < b.due; });
    return first->due;
}

void TimerSchedule::fireNext(const std::function<std::chrono::milliseconds()>& now) {
    if (timers_.empty()) return;
    auto first = std::min_element(timers_.begin(), timers_.end(),
                                  [](const Timer& a, const Timer& b) { return a.due < b.due; });
    // An index is kept instead of the iterator, because a handler that adds timers can reallocate
    // the vector.
    const std::size_t index = static_cast<std::size_t>(first - timers_.begin());
    // Copied: the handler may add timers.
    auto handler = first->handler;
    handler();
    Timer& timer = timers_[index];
    const auto after = now();
    timer.due += timer.interval;
    // Ticks missed while a handler blocked come as one late tick, as a pending
    // timer message would.
    if (timer.due < after) timer.due = after;
}

}  // namespace pelmo::sim
