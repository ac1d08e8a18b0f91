#pragma once

#include <filesystem>
#include <string>

namespace pelmo::sim {

// A fresh program folder for the demo under the system's temporary folder, with a
// copy of the program's skins; removed with everything in it when the object goes.
class DemoFolder {
  public:
    // skins: the program's "Skins" folder (copied when it exists). A folder that
    // cannot be made leaves path() empty and error() saying why.
    explicit DemoFolder(const std::filesystem::path& skins);
    ~DemoFolder();
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }

  private:
    static void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace pelmo::sim
