/*
 * Stands in for the desktop with an ordered map from handle to process name and title. Handles
 * count up from 0x100, and each handle also serves as its window's process id, so processSnapshot
 * and windowProcessId agree without a separate table. Calls about controls, text and pages return
 * empty values or do nothing. enumerations counts listing calls, so tests can count watch passes.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace pelmo::testing {

// A desktop of bare top-level windows (a title and a process, no controls, no
// pages), enough to watch the watch pass find and drop windows without the
// simulated programs.
class ListDesktop : public platform::Desktop {
  public:
    platform::WindowHandle open(const std::string& process, const std::string& title) {
        // Each open takes the next handle; a closed handle is never handed out again.
        platform::WindowHandle handle = next_++;
        windows_[handle] = {process, title};
        return handle;
    }
    // Closing an unknown handle changes nothing.
    void close(platform::WindowHandle window) { windows_.erase(window); }
    // Raised once per topLevelWindows call.
    int enumerations = 0;

    std::vector<platform::WindowHandle> topLevelWindows() override {
        ++enumerations;
        std::vector<platform::WindowHandle> out;
        for (const auto& [handle, w] : windows_) out.push_back(handle);
        return out;
    }
    std::string windowTitle(platform::WindowHandle window) override {
        auto it = windows_.find(window);
        // A closed or unknown window has an empty title.
        return it == windows_.end() ? std::string() : it->second.title;
    }
    // Text passes through unchanged.
    std::string shownInTitle(std::string_view utf8) override { return std::string(utf8); }
    std::uint32_t windowProcessId(platform::WindowHandle window) override {
        // A live window's process id is its own handle; a missing one gives 0.
        return windows_.count(window) ? window : 0;
    }
    platform::ProcessSnapshot processSnapshot() override {
        platform::ProcessSnapshot snapshot;
        for (const auto& [handle, w] : windows_) snapshot[handle] = w.process;
        return snapshot;
    }
    std::vector<platform::WindowHandle> descendants(platform::WindowHandle) override { return {}; }
    std::string className(platform::WindowHandle) override { return {}; }
    int textLength(platform::WindowHandle) override { return 0; }
    std::string text(platform::WindowHandle) override { return {}; }
    bool setText(platform::WindowHandle, std::string_view) override { return false; }
    void postEnter(platform::WindowHandle) override {}
    void postLeftClick(platform::WindowHandle, int, int) override {}
    void showWindow(platform::WindowHandle, bool) override {}
    // Turns false once the window is closed.
    bool isWindow(platform::WindowHandle window) override { return windows_.count(window) > 0; }
    platform::HtmlDocumentPtr htmlDocument(platform::WindowHandle) override { return nullptr; }

  private:
    struct Window {
        std::string process;
        std::string title;
    };
    std::map<platform::WindowHandle, Window> windows_;
    platform::WindowHandle next_ = 0x100;
};

}  // namespace pelmo::testing
