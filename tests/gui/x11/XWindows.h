#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmo::testing {

struct XWindow {
    unsigned id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The X server of $DISPLAY, seen as a test needs it: the top-level windows a
// process has mapped.
class XDisplay {
  public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool connected() const;
    int screenWidth() const;
    int screenHeight() const;
    // Viewable top-level windows whose _NET_WM_PID is pid, with their geometry on
    // the screen.
    std::vector<XWindow> viewableWindowsOf(int pid);

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace pelmo::testing
