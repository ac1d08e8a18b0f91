#include "simulation/playground/DemoFolder.h"

#include <chrono>
#include <random>
#include <system_error>

#include "platform/FileBytes.h"

namespace pelmo::sim {

DemoFolder::DemoFolder(const std::filesystem::path& skins) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error_ = "no temporary folder: " + ec.message();
        return;
    }
    // A name no other demo holds: create_directory fails on one that exists.
    std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 20 && path_.empty(); ++attempt) {
        const fs::path candidate = temp / ("pelmo-demo-" + std::to_string(random() % 100000000));
        if (fs::create_directory(candidate, ec)) path_ = candidate;
    }
    if (path_.empty()) {
        error_ = "cannot make a folder in " + temp.string() + (ec ? ": " + ec.message() : "");
        return;
    }
    if (fs::is_directory(skins, ec)) copyFolder(skins, path_ / skins.filename());
}

// The skins copied file by file: the library's copy goes through file streams on
// Windows, and with them the locale machinery, into the program.
void DemoFolder::copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to, ec);
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (const auto bytes = platform::readFileBytes(it->path())) {
            platform::writeFileBytes(target, *bytes);
        }
    }
}

DemoFolder::~DemoFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace pelmo::sim
