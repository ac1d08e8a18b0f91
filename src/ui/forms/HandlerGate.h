#pragma once

#include <deque>
#include <functional>

namespace pelmo::forms {

// Keeps the core's handlers from overlapping. A handler that arrives while
// another runs (a timer firing during a wait that keeps the event loop alive) is
// held and run once the running one has ended, in the order of arrival. Only a
// timer's ticks fold together: a tick of a kind already held takes the held one's
// place, as a timer's missed ticks would. Every command of the owner (Click) is
// kept and runs in turn, so a save clicked during a long wait is never lost.
class HandlerGate {
  public:
    enum Kind { Watch = 1, Forward, Relay, Minute, Click };

    // Runs fn now, or after the running handler and those held before it.
    // Exceptions from fn propagate after the gate is freed; what was held stays
    // held for the next handler that runs.
    void run(Kind kind, std::function<void()> fn);
    bool busy() const { return busy_; }

  private:
    struct Held {
        Kind kind;
        std::function<void()> fn;
    };

    bool busy_ = false;
    std::deque<Held> held_;
};

}  // namespace pelmo::forms
