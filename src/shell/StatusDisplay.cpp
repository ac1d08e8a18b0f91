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
    const std::string bytes = host_.fileText(line);
    // Customers' messages go into it: only the latest of them are kept. A file that
    // cannot be moved (held by another program) takes the line all the same.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > 0 && size + bytes.size() > kLogLimit) {
        const std::filesystem::path old = oldLogFile();
        if (!std::filesystem::is_directory(old, ec)) {
            std::filesystem::remove(old, ec);
            std::filesystem::rename(file, old, ec);
        }
    }
    platform::appendFileBytes(file, bytes);
}

std::optional<std::string> StatusDisplay::deleteLog() {
    for (const std::filesystem::path& file : {logFile(), oldLogFile()}) {
        std::error_code ec;
        // Only ever a file is deleted.
        if (std::filesystem::is_directory(file, ec)) {
            return file.filename().string() + "不是文件";
        }
        std::filesystem::remove(file, ec);
        if (ec) return ec.message();
        if (std::filesystem::exists(file, ec)) return "文件仍然存在";
    }
    return std::nullopt;
}

bool StatusDisplay::hasLog() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(logFile(), ec);
}

std::filesystem::path StatusDisplay::logFile() const {
    return host_.programFolder() / "log" / "log.txt";
}

std::filesystem::path StatusDisplay::oldLogFile() const {
    return host_.programFolder() / "log" / "log.old.txt";
}

}  // namespace pelmo::shell
