#pragma once

#include <cstddef>
#include <string>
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
// message after the one last seen, oldest first (only the newest when the window is
// read for the first time or the last seen one is no longer on the page). Each is
// shown; a customer's message is counted, judged by the filters and, unless caught
// or while startupPass is raised, appended to the window's pendingText. A page that
// cannot be reached or read ends the step for that window quietly.
void ReadChatPage(RelayContext& ctx, std::size_t chatIndex);
void ReadAllChats(RelayContext& ctx);

}  // namespace pelmo::relay
