/*
 * Builds each window-discovery test a WatchContext over the desktop, window model and settings
 * members. Its status callback appends lines to status, and its first client callback keeps the
 * latest client state. ctx is declared after all of these, so they exist when it is built.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WinDesktop.h"
#include "store/Settings.h"
#include "support/StandIn.h"
#include "winaccess/WatchContext.h"
#include "winaccess/WindowModel.h"

namespace pelmo::wintest {

// The real desktop with the window model, settings and status lines that window
// discovery works with.
class WatchFixture : public ::testing::Test {
  protected:
    // Each test stops at once when the ANSI code page is not 936.
    void SetUp() override { ASSERT_EQ(GetACP(), 936u) << "the tests run under code page 936"; }

    platform::WindowHandle handle(HWND w) const {
        // The HWND's bits go through UINT_PTR into the platform handle type.
        return static_cast<platform::WindowHandle>(reinterpret_cast<UINT_PTR>(w));
    }
    bool sawStatus(const std::string& line) const {
        for (const auto& s : status) {
            if (s == line) return true;
        }
        return false;
    }

    win32::WinDesktop desktop;
    winaccess::WindowModel model;
    store::Settings settings;
    std::vector<std::string> status;
    std::optional<std::string> clientState;
    winaccess::WatchContext ctx{desktop,
                                model,
                                settings,
                                [this](std::string_view m) { status.emplace_back(m); },
                                {[this](std::string_view s) { clientState = s; }, {}, {}}};
};

}  // namespace pelmo::wintest
