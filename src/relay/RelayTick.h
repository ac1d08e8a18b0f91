#pragma once

#include <chrono>

#include "relay/RelayContext.h"

// The relay's two entries for the application: the tick and the start of monitoring.
namespace pelmo::relay {

// How long after the watch pass asked for it an SMS window is looked for.
inline constexpr std::chrono::seconds kSmsWindowOpening{10};

// One relay tick: with monitoring on, a scan while an SMS window asked for has not
// shown yet, ReadAllChats, the check of replies typed and not yet seen on their page
// (a status line for each not seen within a few ticks), ReadAllSmsReplies and
// ReadFetionReplies in that order; then startupPass is lowered in every case.
void RelayTick(RelayContext& ctx, bool monitoringOn);

// Monitoring is switched on: the chats open now give only their newest message when
// first read, and the Fetion history a window not read before shows now is not read.
void MonitoringStarted(RelayContext& ctx);

}  // namespace pelmo::relay
