#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::wintest {

using namespace std::chrono_literals;

// Runs fn's test until it holds or the time is up, serving this thread's window
// messages meanwhile; whether it held.
bool waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit = 5s);

// One running stand-in program (aliim.exe, fetionfx.exe, ...) from the test's own
// folder, with its record file; ended when the object goes.
class StandIn {
  public:
    // Starts program with the arguments (the record file is appended) and waits until
    // it takes commands. Fails the test (and returns an empty object) when it cannot.
    StandIn(const std::wstring& program, const std::vector<std::string>& args);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool running() const { return control_ != nullptr; }
    DWORD pid() const { return pid_; }
    // Sends one command: words joined by tabs, handled before this returns.
    void command(const std::vector<std::string>& words);
    // Makes the program stop answering for that long and returns once it has stopped
    // (a message sent to it right after "hang" would otherwise be answered first);
    // whether it did within a few seconds.
    bool hang(std::chrono::milliseconds length);
    // Every line recorded so far, fields split at tabs.
    std::vector<std::vector<std::string>> records() const;
    // Waits until a record with exactly these fields is there.
    bool waitForRecord(const std::vector<std::string>& fields,
                       std::chrono::milliseconds limit = 5s) const;
    // A top-level window of this process whose title holds the text (UTF-8), or 0.
    HWND topLevel(std::string_view titlePart) const;

  private:
    std::wstring recordFile_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HWND control_ = nullptr;
};

std::wstring wideOf(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

}  // namespace pelmo::wintest
