#include "shell/StatusDisplay.h"

#include <fstream>
#include <string>
#include <system_error>

namespace pelmo::shell {
namespace {

// The box holds at most this many appended lines; the next one empties it first.
constexpr int kMaxStatusLines = 500;

}  // namespace

StatusDisplay::StatusDisplay(platform::Host& host, MainView& view) : host_(host), view_(view) {}

void StatusDisplay::showstatus(std::string_view message, int writelog) {
    if (statusLineCount_ > kMaxStatusLines) {
        view_.clearStatusBox();
        statusLineCount_ = 0;
    }
    std::string line = "[" + host_.generalDateTime(host_.now()) + "]";
    line += message;
    line += "\r\n";
    view_.appendStatusLine(line);
    ++statusLineCount_;
    if (writelog == 1) AppendLog(message);
}

void StatusDisplay::AppendLog(std::string_view text) {
    const std::filesystem::path file = logFile();
    // The log folder is the user's switch too: without it nothing is logged.
    std::error_code ec;
    if (!std::filesystem::is_directory(file.parent_path(), ec)) return;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) return;
    std::string line = host_.generalDateTime(host_.now());
    line += ' ';
    line += text;
    line += "\r\n";
    const std::string bytes = host_.fileText(line);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StatusDisplay::DeleteLog() {
    std::error_code ec;
    const std::filesystem::path file = logFile();
    if (std::filesystem::is_directory(file, ec)) return;  // only ever a file is deleted
    std::filesystem::remove(file, ec);
}

std::filesystem::path StatusDisplay::logFile() const {
    return host_.programFolder() / "log" / "log.txt";
}

}  // namespace pelmo::shell
