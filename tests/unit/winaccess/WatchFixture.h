#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "winaccess/Discovery.h"
#include "winaccess/WatchContext.h"

namespace pelmo::winaccess::test {

// A watch context over a simulated desktop that records every status line and label
// caption, with the chat client logged in as "shop1" and Fetion's phone account set.
template <typename DesktopT = sim::SimDesktop>
class WatchFixtureT : public ::testing::Test {
  protected:
    WatchFixtureT() {
        settings.taobaoid = "shop1";
        settings.fetionremote = "13800138000@fetion";
    }

    // One watch cycle: a new pass number, the scan and the sweep.
    void watchPass() {
        ++model.scanPass;
        ScanWindows(ctx);
        SweepClosedWindows(ctx);
    }

    std::vector<std::string> takeStatus() { return std::exchange(status, {}); }

    struct Made {
        WindowHandle window;
        std::vector<WindowHandle> controls;  // in the order given
    };
    // A top-level window of a new process with child controls of the given classes.
    Made makeWindow(std::string_view image, std::string_view title,
                    const std::vector<std::string>& controlClasses = {}) {
        const std::uint32_t pid = desktop.startProcess(image);
        Made made{desktop.createWindow(pid, "StandardFrame", title), {}};
        for (const std::string& cls : controlClasses)
            made.controls.push_back(desktop.createWindow(pid, cls, "", made.window));
        return made;
    }

    const ChatWindow* chatFor(WindowHandle w) const {
        for (const ChatWindow& c : model.chatWindows)
            if (c.window == w) return &c;
        return nullptr;
    }

    DesktopT desktop;
    WindowModel model;
    store::Settings settings;
    std::vector<std::string> status;
    // What the main window was last told of the outside programs.
    std::optional<std::string> clientState;
    std::optional<std::string> fetionState;
    WatchContext ctx{desktop,
                     model,
                     settings,
                     [this](std::string_view m) { status.emplace_back(m); },
                     {[this](std::string_view s) { clientState = s; },
                      [this](std::string_view s) { fetionState = s; },
                      {}}};
};

using WatchFixture = WatchFixtureT<>;

}  // namespace pelmo::winaccess::test
