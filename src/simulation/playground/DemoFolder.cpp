#include "simulation/playground/DemoFolder.h"

#include <chrono>
#include <random>
#include <system_error>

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
    if (fs::is_directory(skins, ec))
        fs::copy(skins, path_ / skins.filename(), fs::copy_options::recursive, ec);
}

DemoFolder::~DemoFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace pelmo::sim
