#pragma once

#include <chrono>

#include "relay/RelayContext.h"
#include "store/RelayJournal.h"

namespace pelmo::relay {

// How long before the last moment a crashed run was known to be running what came
// on pages it knew nothing of counts as new: more than the longest time between two
// of its writes.
inline constexpr std::chrono::seconds kAliveMargin{90};

// What a start found in the journal to go on with.
struct Resumed {
    int queued = 0;         // customer messages waiting to be forwarded
    int unsureSends = 0;    // forwards whose outcome was not recorded
    int unsureReplies = 0;  // replies that may or may not have been typed
    // Queued messages taken up longer than kLateQueue before this start, and when the
    // oldest of them was.
    int late = 0;
    TimePoint oldestLate{};
};

// A queued message older than this goes out late enough that the owner is told so.
inline constexpr std::chrono::hours kLateQueue{24};

// Takes up the journal's contents at start, before the first watch pass: the
// customers' anchors and numbers for the day, the queued texts (closed chats'
// among them), the replies awaited or not known to be typed, where the SMS and
// Fetion histories were left. With existed false (no journal yet) nothing is taken
// up and the described start-up rule stands. Marks the journal as in use.
Resumed Resume(RelayContext& ctx, const store::JournalContents& contents, bool existed);

}  // namespace pelmo::relay
