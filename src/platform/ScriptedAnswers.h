#pragma once

#include <deque>

#include "platform/Host.h"

namespace pelmo::platform {

// The answers of a host that has no one to ask (the headless runner, tests): a
// Yes/No question takes the next answer queued, Yes when none is; a box with one
// OK button is answered Ok.
class ScriptedAnswers {
  public:
    void queue(bool yes) { answers_.push_back(yes); }
    MessageAnswer answer(MessageButtons buttons) {
        if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
        bool yes = true;
        if (!answers_.empty()) {
            yes = answers_.front();
            answers_.pop_front();
        }
        return yes ? MessageAnswer::Yes : MessageAnswer::No;
    }

  private:
    std::deque<bool> answers_;
};

}  // namespace pelmo::platform
