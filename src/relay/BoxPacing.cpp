/*
 * Polls the box's text length, waiting through the host, until it reads zero or negative or the
 * step count is spent.
 */
#include "relay/BoxPacing.h"

namespace pelmo::relay {

void WaitUntilBoxTaken(RelayContext& ctx, platform::WindowHandle box) {
    if (box == platform::kNoWindow) return;
    for (int step = 0; step < kBoxTakeSteps && ctx.watch.desktop.textLength(box) > 0; ++step) {
        ctx.host.wait(kBoxTakeStep);
    }
}

}  // namespace pelmo::relay
