#pragma once

#include <cstddef>

#include "platform/HtmlDocument.h"
#include "relay/RelayContext.h"
#include "winaccess/ChatMessage.h"

namespace pelmo::relay {

// The last message element at or before start among its siblings, or nullptr
// (also when a node without an id is met on the way).
platform::HtmlNodePtr FindLastMessageElement(const platform::HtmlNodePtr& start);
// The message an element holds; false when the element cannot be read (no ")" in
// the time, no msgid, a member missing).
bool ParseMessageElement(const platform::HtmlNode& element, bool withDate, platform::Host& host,
                         winaccess::ChatMessage& out);
// Takes up the new messages of one chat window / of every chat window.
void ReadChatPage(RelayContext& ctx, std::size_t chatIndex);
void ReadAllChats(RelayContext& ctx);

}  // namespace pelmo::relay
