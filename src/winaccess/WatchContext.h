#pragma once

#include <functional>
#include <string_view>

#include "platform/Desktop.h"
#include "store/Settings.h"
#include "winaccess/WindowModel.h"

namespace pelmo::winaccess {

// What window discovery and the control primitives work with: the desktop, the
// model they keep, the running settings, and the two ways they tell the user
// (a status line, and the caption of a value label of the main window).
struct WatchContext {
    platform::Desktop& desktop;
    WindowModel& model;
    const store::Settings& settings;
    std::function<void(std::string_view message)> showstatus;
    std::function<void(int labelIndex, std::string_view caption)> setLabel;
};

}  // namespace pelmo::winaccess
