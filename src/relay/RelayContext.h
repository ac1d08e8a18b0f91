#pragma once

#include <functional>
#include <string_view>

#include "platform/Host.h"
#include "relay/RelayState.h"
#include "store/UsageCounters.h"
#include "winaccess/WatchContext.h"

namespace pelmo::relay {

// What the relay works with besides the window access: the host (time, waits,
// questions), the usage counters, the start-up flag and the relay's own state.
struct RelayContext {
    winaccess::WatchContext& watch;
    platform::Host& host;
    store::UsageCounters& counters;
    bool& startupPass;
    RelayState& state;
};

}  // namespace pelmo::relay
