#pragma once

#include "platform/Host.h"

namespace pelmo::win32 {

// The Windows session as the engine's host: the system clock, the user's date and
// time formats, waits that keep this thread's windows and COM calls served, message
// boxes titled "pelmo", and starting links and programs.
class WinHost : public platform::Host {
  public:
    Clock::time_point now() const override;
    // Short date and long time as the user's locale writes them.
    std::string generalDateTime(Clock::time_point t) const override;
    std::string shortDate(Clock::time_point t) const override;
    platform::CivilDate localDate(Clock::time_point t) const override;
    // Sleeps, dispatching this thread's window messages meanwhile.
    void wait(std::chrono::milliseconds duration) override;
    platform::MessageAnswer messageBox(std::string_view text,
                                       platform::MessageButtons buttons) override;
    // Opens http, https and mail addresses only; anything else is refused (false),
    // so a stored address can never start a local program.
    bool openUrl(std::string_view address) override;
    // CreateProcess with the arguments quoted as the C runtime reads them; false when
    // the program cannot be started.
    bool runProgram(std::string_view program, const std::vector<std::string>& args) override;
    // The folder of the running executable.
    std::filesystem::path programFolder() const override;
    // The user's Run entry naming this executable.
    std::optional<bool> startsAtLogon() const override;
    bool setStartsAtLogon(bool on) override;
    // The system's ANSI code page (GBK on Chinese systems).
    std::string fileText(std::string_view utf8) const override;
};

// One command line from a program and its arguments, each quoted so that the C
// runtime's parser gives back exactly these arguments.
std::wstring commandLine(std::string_view program, const std::vector<std::string>& args);

}  // namespace pelmo::win32
