#include "simulation/headless/ProgramFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace pelmo::sim {

ProgramFolder::ProgramFolder(const std::filesystem::path& given) {
    std::error_code ec;
    if (!given.empty()) {
        std::filesystem::create_directories(given, ec);
        path_ = given;
        return;
    }
    // A run's folder is scratch: kept in memory where the system offers that, so the
    // store's syncs to disk do not set the pace of a virtual run.
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
        base = std::filesystem::temp_directory_path(ec);
        if (ec) return;
    }
    std::string pattern = (base / "pelmo-sim-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
        path_ = pattern;
        temporary_ = true;
    }
}

ProgramFolder::~ProgramFolder() {
    if (!temporary_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace pelmo::sim
