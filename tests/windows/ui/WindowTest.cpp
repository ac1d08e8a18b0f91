// The window base of pelmo.exe's windows: one handler per message and per command,
// commands routed by their id.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "ui/win32/Window.h"

namespace pelmo::win32ui {
namespace {

class Probe : public Window {
  public:
    Probe() {
        registerClass(L"Pelmo_WindowTest");
        create(L"Pelmo_WindowTest", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr);
    }
};

TEST(WindowTest, AMessageOrACommandHasOneHandlerAndASecondIsRefused) {
    Probe w;
    ASSERT_TRUE(w.hwnd());
    w.on(WM_APP + 1, [](WPARAM, LPARAM) { return LRESULT{1}; });
    EXPECT_THROW(w.on(WM_APP + 1, [](WPARAM, LPARAM) { return LRESULT{2}; }), std::logic_error);
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_APP + 1, 0, 0), 1) << "the first handler stays";

    w.onCommand(7, [](int) {});
    EXPECT_THROW(w.onCommand(7, [](int) {}), std::logic_error);
    // Commands are routed by id; a handler for all of them would hide theirs.
    EXPECT_THROW(w.on(WM_COMMAND, [](WPARAM, LPARAM) { return LRESULT{0}; }), std::logic_error);
}

TEST(WindowTest, ACommandGoesToTheHandlerOfItsIdWithItsNotification) {
    Probe w;
    std::vector<std::pair<int, int>> got;
    w.onCommand(7, [&](int code) { got.emplace_back(7, code); });
    w.onCommand(40003, [&](int code) { got.emplace_back(40003, code); });
    SendMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    SendMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(40003, 0), 0);
    SendMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(7, STN_DBLCLK), 0);
    // A command without a handler goes to the default handling.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(8, BN_CLICKED), 0), 0);
    EXPECT_EQ(got,
              (std::vector<std::pair<int, int>>{{7, BN_CLICKED}, {40003, 0}, {7, STN_DBLCLK}}));
}

}  // namespace
}  // namespace pelmo::win32ui
