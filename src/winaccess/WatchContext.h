#pragma once

#include <functional>
#include <string_view>

#include "platform/Desktop.h"
#include "store/Settings.h"
#include "winaccess/WindowModel.h"

namespace pelmo::winaccess {

// What the main window shows of the outside programs. Any may be left empty.
struct ProgramStateDisplay {
    std::function<void(std::string_view state)> clientState;  // the chat client's
    std::function<void(std::string_view state)> fetionState;  // the local Fetion's
    std::function<void(std::string_view count)> smsLeft;      // SMS messages still allowed
};

// What window discovery and the control primitives work with: the desktop, the
// model they keep, the running settings, and the two ways they tell the user
// (a status line, and the state of an outside program in the main window).
struct WatchContext {
    platform::Desktop& desktop;
    WindowModel& model;
    const store::Settings& settings;
    std::function<void(std::string_view message)> showStatus;
    ProgramStateDisplay shown;
};

}  // namespace pelmo::winaccess
