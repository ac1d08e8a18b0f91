#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"
#include "platform/ScriptedAnswers.h"
#include "simulation/desktop/SimDesktop.h"

namespace pelmo::sim {

// A host whose clock is the simulated desktop's: a wait moves the desktop's time
// on, so the outside programs run (their due events and posted input) while the
// caller blocks. Times of day are read as UTC, the simulated local zone. Questions
// take queued answers (Yes when none is queued); nothing is opened or started.
class VirtualClockHost : public platform::Host {
  public:
    VirtualClockHost(SimDesktop& desktop, std::filesystem::path programFolder);

    Clock::time_point now() const override;
    // "2010-5-6 14:03:22".
    std::string generalDateTime(Clock::time_point t) const override;
    // "2010-5-6".
    std::string shortDate(Clock::time_point t) const override;
    platform::CivilDate localDate(Clock::time_point t) const override;
    void wait(std::chrono::milliseconds duration) override;
    platform::MessageAnswer messageBox(std::string_view text,
                                       platform::MessageButtons buttons) override;
    // Always false: the runner has no desktop to hand addresses or programs to.
    bool openUrl(std::string_view address) override;
    bool runProgram(std::string_view program, const std::vector<std::string>& args) override;
    std::filesystem::path programFolder() const override { return folder_; }

    // The answer to the next Yes/No question.
    void queueAnswer(bool yes) { answers_.queue(yes); }
    // Told of every message box, question, link and program the core asks for.
    std::function<void(std::string_view what)> onNotice;
    // Runs once a wait has passed (the outside programs moved on meanwhile): a driver
    // ends the program here as a killed process would.
    std::function<void()> afterWait;

  private:
    SimDesktop& desktop_;
    std::filesystem::path folder_;
    platform::ScriptedAnswers answers_;
};

}  // namespace pelmo::sim
