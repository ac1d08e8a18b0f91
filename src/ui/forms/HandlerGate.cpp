#include "ui/forms/HandlerGate.h"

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
        held_[kind] = std::move(fn);
        return;
    }
    busy_ = true;
    Release release{busy_};
    fn();
    while (!held_.empty()) {
        auto next = std::move(held_.begin()->second);
        held_.erase(held_.begin());
        next();
    }
}

}  // namespace pelmo::forms
