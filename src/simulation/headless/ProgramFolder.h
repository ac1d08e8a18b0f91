#pragma once

#include <filesystem>

namespace pelmo::sim {

// The folder a run keeps its store and log in: the one given (created when missing,
// kept afterwards), or a fresh temporary folder (in memory where the system has
// /dev/shm) removed with this object.
class ProgramFolder {
  public:
    // An empty path makes a temporary folder; when that fails the path stays empty
    // and the store cannot open (settings then read as empty).
    explicit ProgramFolder(const std::filesystem::path& given);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

}  // namespace pelmo::sim
