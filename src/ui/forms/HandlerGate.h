#pragma once

#include <functional>
#include <map>

namespace pelmo::forms {

// Keeps the core's handlers from overlapping. A handler that arrives while
// another runs (a timer firing during a wait that keeps the event loop alive) is
// held and run once the running one has ended; a second arrival of the same kind
// while held replaces the first, as a timer's missed ticks would.
class HandlerGate {
  public:
    enum Kind { Watch = 1, Forward, Relay, Minute, Click };

    // Runs fn now, or after the running handler. Exceptions from fn propagate after
    // the gate is freed.
    void run(Kind kind, std::function<void()> fn);
    bool busy() const { return busy_; }

  private:
    bool busy_ = false;
    std::map<Kind, std::function<void()>> held_;
};

}  // namespace pelmo::forms
