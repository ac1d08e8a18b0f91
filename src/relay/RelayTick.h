#pragma once

#include <chrono>

#include "relay/RelayContext.h"

// The relay's entries for the application: the tick, the start of monitoring and the
// day's chat numbers.
namespace pelmo::relay {

// How long after the watch pass asked for it an SMS window is looked for.
inline constexpr std::chrono::seconds kSmsWindowOpening{10};
// How long a number that forwarded a text stays its customer's into the next day: a
// reply to it may still come.
inline constexpr std::chrono::hours kNumberHold{6};
// How long replies of a crashed run wait for the chat client to come up.
inline constexpr std::chrono::minutes kUnsureReplyWait{10};

// One relay tick: with monitoring on, the windows the desktop told of taken up
// (TakeWindowSignals), a scan while an SMS window asked for has not shown yet (only
// where the desktop tells nothing), a status line once when the chat client stops
// answering, ReadChangedChats, the replies that may have been typed before a restart
// (typed now when their chat's page, read since, does not show them), the check of
// replies typed and not yet seen on their page (a status line for each not seen
// within a few ticks), ReadAllSmsReplies and ReadFetionReplies in that order; then
// startupPass is lowered in every case.
void RelayTick(RelayContext& ctx, bool monitoringOn);

// Monitoring is switched on: the chats open now of which nothing is known give only
// their newest message when first read, and the Fetion history a window not read
// before shows now is not read (unless the journal says where it was left).
void MonitoringStarted(RelayContext& ctx);

// On the first watch pass of a day: the numbers of chats not open, with nothing
// waiting and not used in the last hours, are given afresh from 0; the others stay
// with their customers.
void NewDayIfDue(RelayContext& ctx);

}  // namespace pelmo::relay
