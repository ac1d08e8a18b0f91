#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/WinHost.h"

namespace pelmo::wintest {

// The Windows host with a program folder of its own (db/ and log/ go there) and
// message boxes answered Yes and recorded instead of shown.
class TestHost : public win32::WinHost {
  public:
    TestHost();
    ~TestHost() override;

    platform::MessageAnswer messageBox(std::string_view text,
                                       platform::MessageButtons buttons) override;
    std::filesystem::path programFolder() const override { return folder_; }

    std::vector<std::string> boxes;

  private:
    std::filesystem::path folder_;
};

}  // namespace pelmo::wintest
