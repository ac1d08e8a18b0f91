#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HtmlDocument.h"
#include "relay/RelayContext.h"
#include "winaccess/ChatMessage.h"

namespace pelmo::relay {

// The last message element at or before start among its siblings, or nullptr
// (also when a node without an id is met on the way).
platform::HtmlNodePtr FindLastMessageElement(const platform::HtmlNodePtr& start);

// The same search, telling "no message element before start" (element null, failed
// false) from a walk that broke on a node without an id or a null start (failed true).
// passed holds every node looked at, from start back to the element found (its last).
struct MessageElementSearch {
    platform::HtmlNodePtr element;
    bool failed = false;
    std::vector<platform::HtmlNodePtr> passed;
};
MessageElementSearch SearchLastMessageElement(const platform::HtmlNodePtr& start);

// The message an element holds, from its descendants' sender span, time span and
// content div (a later match overwrites an earlier one). false, with out left as it
// was, when the element cannot be read: no descendants, a time with no ")" or with
// ")" first, a content div without a last child or whose last child has no text or
// no "msgid". withDate puts the host's short date and a space before the time.
// holder, when given, gets the content div and the last child the msgid was read from.
struct MessageHolder {
    platform::HtmlNodePtr box;
    platform::HtmlNodePtr last;
};
bool ParseMessageElement(const platform::HtmlNode& element, bool withDate, platform::Host& host,
                         winaccess::ChatMessage& out, MessageHolder* holder = nullptr);
// A message read from a page with the element that holds it.
struct PageMessage {
    platform::HtmlNodePtr element;
    winaccess::ChatMessage message;
};

// The messages from newest back to (not including) the one whose msgid is anchor,
// newest first, walking back over newest's earlier siblings. Elements that cannot be
// read are passed over (they hold no msgid to remember). anchorFound false means the
// walk reached the first sibling without meeting anchor; every message was collected.
// anchorElement, when known, is the element that held anchor: meeting that very node
// ends the walk without reading it again.
struct CatchUp {
    std::vector<PageMessage> fresh;
    bool anchorFound = false;
};
CatchUp CollectBackTo(PageMessage newest, const std::string& anchor, bool withDate,
                      platform::Host& host, const platform::HtmlNodePtr& anchorElement = nullptr);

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
