#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// What the engine needs of the machine it runs on: the clock, the user's date
// formats, blocking waits, message boxes and starting other programs. pelmo.exe
// implements it with the Windows API, the headless runner with a virtual clock,
// tests with a fake.
class Host {
  public:
    using Clock = std::chrono::system_clock;
    virtual ~Host() = default;

    // Current time. Never fails.
    virtual Clock::time_point now() const = 0;
    // Local date and time in the user's general form (short date, one space, long
    // time), e.g. "2010-5-6 14:03:22". Never fails.
    virtual std::string generalDateTime(Clock::time_point t) const = 0;
    // Local date in the user's short date form, e.g. "2010-5-6". Never fails.
    virtual std::string shortDate(Clock::time_point t) const = 0;
    // Local calendar date of t. Never fails.
    virtual CivilDate localDate(Clock::time_point t) const = 0;

    // Blocks the caller for the given time while the outside programs go on
    // (a real sleep, or a virtual clock that runs the simulated desktop).
    virtual void wait(std::chrono::milliseconds duration) = 0;

    // Shows a message box titled "pelmo". With Ok the answer is Ok; with YesNo it is
    // Yes or No (a box closed without an answer counts as No).
    virtual MessageAnswer messageBox(std::string_view text, MessageButtons buttons) = 0;

    // Opens a web or mail address with the desktop's handler; false when it could
    // not be started.
    virtual bool openUrl(std::string_view address) = 0;
    // Starts a program with arguments in a normal window; false when it could not be
    // started. A bare file name ("notepad.exe") names one of the system's own
    // programs: it is taken from the system's folders only, never found by a search
    // that could reach the current folder or the program's own.
    virtual bool runProgram(std::string_view program, const std::vector<std::string>& args) = 0;

    // The folder the program runs from (db/, log/ and Skins/ live beside it).
    virtual std::filesystem::path programFolder() const = 0;

    // Whether the system starts this program when the owner logs on; nullopt where
    // it cannot (then there is nothing to switch). Never fails.
    virtual std::optional<bool> startsAtLogon() const { return std::nullopt; }
    // Switches that start; false when it could not be changed (or cannot be).
    virtual bool setStartsAtLogon(bool on) {
        (void)on;
        return false;
    }

    // Text as the system writes it into its plain-text files (the log): UTF-8 here,
    // the ANSI code page where the system has one. Never fails; what the code page
    // cannot hold is replaced.
    virtual std::string fileText(std::string_view utf8) const { return std::string(utf8); }
};

}  // namespace pelmo::platform
