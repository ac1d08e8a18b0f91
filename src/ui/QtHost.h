#pragma once

#include <filesystem>

#include "platform/Host.h"

namespace pelmo::ui {

// The machine as Qt sees it: the system clock, the user's locale for dates, message
// boxes titled "pelmo", waits that keep painting and timers alive (but take no user
// input), the desktop's URL handler and detached programs.
class QtHost : public platform::Host {
  public:
    // programFolder empty: the folder of the running program.
    explicit QtHost(std::filesystem::path programFolder = {});

    Clock::time_point now() const override;
    // Short date, one space, long time without the time zone. Never fails.
    std::string generalDateTime(Clock::time_point t) const override;
    std::string shortDate(Clock::time_point t) const override;
    platform::CivilDate localDate(Clock::time_point t) const override;
    // Runs the event loop for the duration without user input, so other windows
    // paint and the simulated desktop moves on.
    void wait(std::chrono::milliseconds duration) override;
    // A modal box; Ok, or Yes/No where closing it counts as No.
    platform::MessageAnswer messageBox(std::string_view text,
                                       platform::MessageButtons buttons) override;
    // False when the address is empty or no handler took it.
    bool openUrl(std::string_view address) override;
    // False when the program could not be started.
    bool runProgram(std::string_view program, const std::vector<std::string>& args) override;
    std::filesystem::path programFolder() const override { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace pelmo::ui
