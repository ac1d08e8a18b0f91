/*
 * Gives the runner its folder: the given path, created if missing with errors ignored, or a fresh
 * folder under the temp directory that is removed when the object goes.
 */
#include "headless/ProgramFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace pelmo::headless {

ProgramFolder::ProgramFolder(const std::filesystem::path& given) {
    std::error_code ec;
    if (!given.empty()) {
        std::filesystem::create_directories(given, ec);
        path_ = given;
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "pelmo-sim-XXXXXX").string();
    if (ec) return;
    // mkdtemp fills in the Xs in place; if it fails, path_ stays empty.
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

}  // namespace pelmo::headless
