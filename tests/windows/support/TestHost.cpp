/*
 * Gives each host a fresh temp folder, named by process id and a per-process counter, and removes
 * it with its contents on destruction. Message boxes are recorded and answered without being
 * shown.
 */
#include "support/TestHost.h"

#include <windows.h>

#include <atomic>

namespace pelmo::wintest {

TestHost::TestHost() {
    static std::atomic<int> counter{0};
    folder_ =
        std::filesystem::temp_directory_path() /
        ("pelmo-win-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(folder_);
}

TestHost::~TestHost() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing in the destructor.
    std::filesystem::remove_all(folder_, ec);
}

platform::MessageAnswer TestHost::messageBox(std::string_view text,
                                             platform::MessageButtons buttons) {
    boxes.emplace_back(text);
    // Yes for Yes/No boxes, Ok for any other buttons.
    return buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes
                                                      : platform::MessageAnswer::Ok;
}

}  // namespace pelmo::wintest
