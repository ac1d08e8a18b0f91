#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Desktop.h"
#include "winaccess/WatchContext.h"

namespace pelmo::winaccess {

// One look at every top-level window: records and announces the chat client's
// and Fetion's windows (one process snapshot for the whole pass).
void ScanWindows(WatchContext& ctx);
// The step for one top-level window.
void ClassifyTopWindow(WatchContext& ctx, WindowHandle window,
                       const platform::ProcessSnapshot& processes);
// Executable name of the process in the snapshot, or empty.
std::string GetProcessName(const platform::ProcessSnapshot& processes, std::uint32_t processId);
// Drops and announces what the last scan did not see.
void SweepClosedWindows(WatchContext& ctx);
// The customer's name from a chat window title "<name> - <account>".
std::string CustomerNameFromTitle(std::string_view title, std::string_view account);

}  // namespace pelmo::winaccess
