#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Host.h"
#include "shell/MainView.h"

namespace pelmo::shell {

// The status box and the log file: showStatus, appendLog, deleteLog. Never fails.
class StatusDisplay {
  public:
    StatusDisplay(platform::Host& host, MainView& view);

    // "[" + date and time + "]" + message + CR LF into the status box (emptied first
    // once it holds more than 500 lines); a log line too when writelog is 1.
    void showStatus(std::string_view message, int writelog);
    // Appends one log line, creating log/ and the file when missing. A failure
    // loses only that line. A line that would take the file past kLogLimit first
    // moves it to oldLogFile() (replacing the one there), so the log holds at most
    // twice the limit.
    void appendLog(std::string_view text);
    // Deletes the log file and the old one; the reason when one is still there
    // afterwards (a missing file is no failure).
    std::optional<std::string> deleteLog();
    std::filesystem::path logFile() const;
    std::filesystem::path oldLogFile() const;
    static constexpr std::uintmax_t kLogLimit = 1024 * 1024;
    bool hasLog() const;
    int statusLineCount() const { return statusLineCount_; }

  private:
    platform::Host& host_;
    MainView& view_;
    int statusLineCount_ = 0;
};

}  // namespace pelmo::shell
