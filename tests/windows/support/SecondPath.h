#pragma once

#include <filesystem>
#include <string>

namespace pelmo::wintest {

// Runs a program in a folder and waits for it (at most 10 s); false when it did not
// start.
bool runIn(const std::wstring& program, std::wstring line, const std::filesystem::path& folder);

// The Unix path of a Windows path under Wine; empty elsewhere.
std::wstring unixPathOf(const std::filesystem::path& path);

// A second path to a folder, beside it, for the length of a test: a junction
// (mklink /j) where the system makes one; under Wine, which makes none, a Unix
// symbolic link (made with /bin/ln, which Wine can start), which Wine resolves as
// Windows resolves a junction.
class SecondPath {
  public:
    explicit SecondPath(const std::filesystem::path& folder);
    ~SecondPath();
    SecondPath(const SecondPath&) = delete;
    SecondPath& operator=(const SecondPath&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Whether the second path leads to the folder (judged by its pelmo.exe).
    bool made() const { return std::filesystem::exists(path_ / "pelmo.exe"); }

  private:
    std::filesystem::path path_;
    std::wstring unixLink_;
};

}  // namespace pelmo::wintest
