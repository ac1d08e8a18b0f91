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
// message after the one last seen, oldest first. A window read for the first time
// gives every message on its page within ten minutes of its first sighting by the
// message's clock (the rest is history the client shows), or only its newest when it was
// open as monitoring started; a page that no longer holds the last seen message
// gives its newest. Each is shown; a customer's message is counted, judged by the
// filters and, unless caught or while startupPass is raised, queued in the chat's
// record; a message of the shop confirms a reply typed there. A page that cannot be
// reached or read ends the step for that window quietly.
void ReadChatPage(RelayContext& ctx, std::size_t chatIndex);
void ReadAllChats(RelayContext& ctx);

// Whether a page's sender is the customer of the title: equal but for letter case and
// runs of white space (the page collapses them).
bool SameCustomer(std::string_view sender, std::string_view customerName);
// Seconds of the day of the last word of a time text ("2010-5-6 14:03:22", "9:30");
// nullopt when it reads no h:mm[:ss].
std::optional<int> ClockSeconds(std::string_view s);

}  // namespace pelmo::relay
