#include "shell/StatusDisplay.h"

#include <string>
#include <system_error>

#include "platform/FileBytes.h"

namespace pelmo::shell {
namespace {

// The box holds at most this many appended lines; the next one empties it first.
constexpr int kMaxStatusLines = 500;

}  // namespace

StatusDisplay::StatusDisplay(platform::Host& host, MainView& view) : host_(host), view_(view) {}

void StatusDisplay::showStatus(std::string_view message, int writelog) {
    if (statusLineCount_ > kMaxStatusLines) {
        view_.clearStatusBox();
        statusLineCount_ = 0;
    }
    std::string line = "[" + host_.generalDateTime(host_.now()) + "]";
    line += message;
    line += "\r\n";
    view_.appendStatusLine(line);
    ++statusLineCount_;
    if (writelog == 1) appendLog(message);
}

void StatusDisplay::appendLog(std::string_view text) {
    const std::filesystem::path file = logFile();
    // A fresh install has no log folder yet.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string line = host_.generalDateTime(host_.now());
    line += ' ';
    line += text;
    line += "\r\n";
    platform::appendFileBytes(file, host_.fileText(line));
}

std::optional<std::string> StatusDisplay::deleteLog() {
    std::error_code ec;
    const std::filesystem::path file = logFile();
    // Only ever a file is deleted.
    if (std::filesystem::is_directory(file, ec)) return "log.txt不是文件";
    std::filesystem::remove(file, ec);
    if (ec) return ec.message();
    if (std::filesystem::exists(file, ec)) return "文件仍然存在";
    return std::nullopt;
}

bool StatusDisplay::hasLog() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(logFile(), ec);
}

std::filesystem::path StatusDisplay::logFile() const {
    return host_.programFolder() / "log" / "log.txt";
}

}  // namespace pelmo::shell
