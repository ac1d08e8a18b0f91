#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace pelmo::win32 {

// The driving loop of a console program: repeating timers fired one at a time in
// due order on this thread; between them it serves this thread's window messages
// (and so COM) and the console's key presses.
class TimerLoop {
  public:
    // A timer that fires every interval from the start of run(); a late handler
    // makes the timer skip the ticks it missed instead of firing them in a burst.
    void every(std::chrono::milliseconds interval, std::function<void()> handler);
    // Gets each character typed at the console (Ctrl+C arrives as 3); returns false
    // to end the loop. Without a console, nothing is read.
    void onKey(std::function<bool(wchar_t)> handler);
    // Gets the orderly ends that come from outside: the console window closing,
    // Ctrl+Break (and Ctrl+C without a console), log-off and shutdown (console
    // control events, and WM_ENDSESSION to a hidden window of the loop). Runs on
    // the loop's thread, once; the loop ends afterwards.
    void onEnd(std::function<void()> handler);
    // Runs until the key handler ends it or the program is ended from outside (for
    // ever without a console).
    void run();

  private:
    struct Timer {
        std::chrono::milliseconds interval;
        std::function<void()> handler;
        std::chrono::steady_clock::time_point due;
    };
    bool serveConsole();

    std::vector<Timer> timers_;
    std::function<bool(wchar_t)> keyHandler_;
    std::function<void()> endHandler_;
    bool ended_ = false;

    friend struct EndWindow;
    void end();
};

// Writes UTF-8 lines to standard output: as Unicode to a console window, as UTF-8
// bytes to a pipe or file.
void writeConsoleLine(std::string_view utf8);

}  // namespace pelmo::win32
