#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/ScriptedAnswers.h"

namespace pelmo::testing {

// A Host for tests: a manual clock starting at 2010-05-06 14:03:22 local (taken as
// UTC), dates written "2010-5-6", recorded message boxes with scripted answers, a
// program folder of its own under the system's temporary folder.
class FakeHost : public platform::Host {
  public:
    struct Box {
        std::string text;
        platform::MessageButtons buttons;
    };

    FakeHost();
    ~FakeHost() override;

    Clock::time_point now() const override { return now_; }
    std::string generalDateTime(Clock::time_point t) const override;
    std::string shortDate(Clock::time_point t) const override;
    platform::CivilDate localDate(Clock::time_point t) const override;
    // Advances the clock and runs onWait (e.g. the simulated desktop's pump).
    void wait(std::chrono::milliseconds duration) override;
    platform::MessageAnswer messageBox(std::string_view text,
                                       platform::MessageButtons buttons) override;
    bool openUrl(std::string_view address) override;
    bool runProgram(std::string_view program, const std::vector<std::string>& args) override;
    std::filesystem::path programFolder() const override { return folder_; }
    std::optional<bool> startsAtLogon() const override { return logonStart; }
    bool setStartsAtLogon(bool on) override {
        if (!logonStart || logonStartFails) return false;
        logonStart = on;
        return true;
    }

    // The moment of that local date and time on this host's clock.
    static Clock::time_point at(int year, int month, int day, int hour = 12, int minute = 0,
                                int second = 0);

    void advance(std::chrono::milliseconds d) { now_ += d; }
    void setNow(Clock::time_point t) { now_ = t; }
    // Answers for the next Yes/No questions; Yes when none is queued.
    void queueAnswer(bool yes) { answers_.queue(yes); }

    std::vector<Box> boxes;
    std::vector<std::string> openedUrls;
    std::vector<std::string> startedPrograms;
    std::function<void(std::chrono::milliseconds)> onWait;
    // The system's start at logon: nullopt where there is none; a switch that fails.
    std::optional<bool> logonStart;
    bool logonStartFails = false;
    std::chrono::milliseconds waited{0};

  private:
    Clock::time_point now_;
    std::filesystem::path folder_;
    platform::ScriptedAnswers answers_;
};

}  // namespace pelmo::testing
