/*
 * Keeps handlers from overlapping. run either executes fn at once and then drains the held queue,
 * or, while busy, queues fn instead; a held non-Click handler of the same kind has its fn replaced
 * in place. A scope guard clears the busy flag on every exit, including an exception.
 */
#include "ui/forms/HandlerGate.h"

#include <algorithm>
#include <utility>

namespace pelmo::forms {

namespace {
struct Release {
    bool& busy;
    ~Release() { busy = false; }
};
}  // namespace

void HandlerGate::run(Kind kind, std::function<void()> fn) {
    if (busy_) {
        if (kind != Click) {
            const auto same = std::find_if(held_.begin(), held_.end(),
                                           [kind](const Held& h) { return h.kind == kind; });
            if (same != held_.end()) {
                same->fn = std::move(fn);
                return;
            }
        }
        held_.push_back({kind, std::move(fn)});
        return;
    }
    busy_ = true;
    Release release{busy_};
    fn();
    while (!held_.empty()) {
        // The fn is moved out and popped before it runs, because next() may itself push more
        // handlers onto held_. The loop therefore continues until none arrive. For example, Watch,
        // Click, Watch arriving during fn run as Watch (the newer fn, in the first one's place)
        // then Click.
        auto next = std::move(held_.front().fn);
        held_.pop_front();
        next();
    }
}

}  // namespace pelmo::forms
