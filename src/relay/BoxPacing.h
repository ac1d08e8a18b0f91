#pragma once

#include <chrono>

#include "platform/Types.h"
#include "relay/RelayContext.h"

namespace pelmo::relay {

// How long a send waits for the outside program to take the text sent into the
// same box before: up to kBoxTakeSteps waits of kBoxTakeStep.
inline constexpr std::chrono::milliseconds kBoxTakeStep{100};
inline constexpr int kBoxTakeSteps = 20;

// Waits through the host while the box still holds text, so that a text posted
// with Enter is taken before the next one replaces it. Gives up silently after the
// bounded wait (the next text then replaces what is there); returns at once for an
// empty box or a handle that has gone.
void WaitUntilBoxTaken(RelayContext& ctx, platform::WindowHandle box);

}  // namespace pelmo::relay
