#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "relay/RelayContext.h"
#include "winaccess/ChatMessage.h"

namespace pelmo::relay {

// Takes up the new messages of one chat window / of every chat window: every
// message after the one last taken up for its customer (in this run or, through the
// journal, before it), oldest first. A window of which nothing usable is known gives,
// when it was open as monitoring started, its newest message only; when its page was
// seen empty, everything; else what came from ten minutes before its first sighting
// on, by the messages' clocks (the rest is history the client shows). A page that no
// longer holds the last message taken gives what came after it by the clock. Each is
// shown; a customer's message is counted, judged by the filters and, unless caught
// or while startupPass shows a window open at start, queued in the chat's record; a
// message of the shop confirms a reply typed there. Every message taken is written
// into the journal. A page that cannot be reached or read ends the step for that
// window quietly.
void ReadChatPage(RelayContext& ctx, std::size_t chatIndex);
void ReadAllChats(RelayContext& ctx);
// The relay tick's reading: where the desktop tells of its window changes, only the
// chats whose window was told changed, whose page's element count moved, or whose
// slow check is due (QuietAtGlance); every chat otherwise.
void ReadChangedChats(RelayContext& ctx);

// Whether a page's sender is the customer of the title: equal but for letter case and
// runs of white space (the page collapses them).
bool SameCustomer(std::string_view sender, std::string_view customerName);
// Seconds of the day of the last word of a time text ("2010-5-6 14:03:22", "9:30");
// nullopt when it reads no h:mm[:ss].
std::optional<int> ClockSeconds(std::string_view s);
// The seconds of the day that the host's clock shows at t.
std::optional<int> ClockAt(platform::Host& host, TimePoint t);
// Whether a clock lies from `from` on to `to` on the day's dial (going round midnight
// when to comes before from); true when any of them is unknown.
bool ClockWithin(std::optional<int> clock, std::optional<int> from, std::optional<int> to);
// The same with the clock strictly after from.
bool ClockAfter(std::optional<int> clock, std::optional<int> from, std::optional<int> to);

}  // namespace pelmo::relay
