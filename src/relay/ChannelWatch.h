#pragma once

#include <chrono>

#include "relay/RelayContext.h"

namespace pelmo::relay {

// How often the owner is told of one condition of a channel at most.
inline constexpr std::chrono::hours kOwnerNoticeInterval{1};
// SMS windows asked for in a row that never showed before the asking stops (a click
// at the wrong place of the toolbar is not repeated for ever).
inline constexpr int kSmsWindowMisses = 3;

// The watch pass's care for the channels, while monitoring is on:
// - with the SMS channel and the owner's number set, an SMS window that has closed
//   is asked for again (the next relay ticks find it and hide it), so replies are
//   read while no customer writes; not when the last one said no phone is bound;
// - when the chosen channel becomes unusable (the chat client logged out, no phone
//   bound, the SMS still allowed at 0; Fetion logged out), a status line says so
//   once, and, unless the notifyowner setting is off, the owner gets one short notice
//   through the other channel where that one works, at most once an hour per
//   condition.
void WatchChannels(RelayContext& ctx);

}  // namespace pelmo::relay
