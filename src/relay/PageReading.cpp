#include "relay/PageReading.h"

#include <algorithm>
#include <utility>

#include "platform/Text.h"
#include "relay/MessageExtraction.h"

namespace pelmo::relay {
namespace text = platform::text;
using platform::HtmlNode;
using platform::HtmlNodePtr;
using winaccess::ChatMessage;

namespace {

bool isMessageElement(const HtmlNode& node) {
    auto id = node.id();
    return id && text::toLower(*id) == "msgelement";
}

// The clock out of "(hh:mm:ss)": from the second character up to the first ")".
std::optional<std::string> clockOf(std::string_view raw) {
    auto paren = raw.find(')');
    if (paren == std::string_view::npos || paren == 0) return std::nullopt;
    std::size_t firstLength = 1;  // the whole first character, however many bytes
    while (firstLength < raw.size() &&
           (static_cast<unsigned char>(raw[firstLength]) & 0xC0) == 0x80) {
        ++firstLength;
    }
    if (paren < firstLength) return std::nullopt;
    return std::string(raw.substr(firstLength, paren - firstLength));
}

}  // namespace

MessageElementSearch SearchLastMessageElement(const HtmlNodePtr& start) {
    MessageElementSearch search;
    for (HtmlNodePtr node = start; node; node = node->previousSibling()) {
        search.passed.push_back(node);
        auto id = node->id();
        if (!id) {  // a text node: the walk breaks
            search.failed = true;
            return search;
        }
        if (text::toLower(*id) == "msgelement") {
            search.element = std::move(node);
            return search;
        }
    }
    search.failed = start == nullptr;
    return search;
}

bool SameMessage(const ChatMessage& read, const ChatMessage& anchor) {
    if (!anchor.msgId.empty() && read.msgId == anchor.msgId) return true;
    if (anchor.msgText.empty() || read.msgText != anchor.msgText || read.sender != anchor.sender) {
        return false;
    }
    const auto readClock = ClockSeconds(read.sentAt);
    return readClock && readClock == ClockSeconds(anchor.sentAt);
}

CatchUp CollectBackTo(PageMessage newest, const ChatMessage& anchor, bool withDate,
                      platform::Host& host, const HtmlNodePtr& anchorElement) {
    CatchUp c;
    const bool known = !anchor.msgId.empty() || !anchor.msgText.empty();
    if (known && SameMessage(newest.message, anchor)) {
        c.anchorFound = true;
        return c;
    }
    c.fresh.push_back(std::move(newest));
    // A message grown inside the element of the last one seen: only the growth is new.
    if (anchorElement && c.fresh.front().element->sameNode(*anchorElement)) {
        c.anchorFound = true;
        return c;
    }
    for (HtmlNodePtr node = c.fresh.front().element->previousSibling(); node;
         node = node->previousSibling()) {
        if (anchorElement && node->sameNode(*anchorElement)) {
            c.anchorFound = true;
            return c;
        }
        if (!isMessageElement(*node)) continue;
        ChatMessage older;
        if (!ParseMessageElement(*node, withDate, host, older)) continue;
        if (known && SameMessage(older, anchor)) {
            c.anchorFound = true;
            return c;
        }
        c.fresh.push_back({node, std::move(older)});
    }
    return c;
}

CatchUp CollectBackTo(PageMessage newest, const std::string& anchor, bool withDate,
                      platform::Host& host, const HtmlNodePtr& anchorElement) {
    ChatMessage byId;
    byId.msgId = anchor;
    return CollectBackTo(std::move(newest), byId, withDate, host, anchorElement);
}

HtmlNodePtr FindLastMessageElement(const HtmlNodePtr& start) {
    return SearchLastMessageElement(start).element;
}

bool ParseMessageElement(const HtmlNode& element, bool withDate, platform::Host& host,
                         ChatMessage& out, MessageHolder* holder) {
    auto descendants = element.all();
    if (!descendants) return false;
    ChatMessage m;
    MessageHolder held;
    for (const HtmlNodePtr& node : *descendants) {
        if (!node) continue;
        auto tagName = node->tagName();
        auto idValue = node->id();
        if (!tagName || !idValue) continue;  // not an element: cannot be one of ours
        const std::string tag = text::toLower(*tagName);
        const std::string id = text::toLower(*idValue);
        if (tag == "span" && id == "sendername") {
            auto sender = node->innerText();
            if (!sender) return false;
            m.sender = std::move(*sender);
        } else if (tag == "span" && id == "msgtime") {
            auto raw = node->innerText();
            if (!raw) return false;
            auto clock = clockOf(*raw);
            if (!clock) return false;
            m.sentAt = withDate ? host.shortDate(host.now()) + " " + *clock : std::move(*clock);
        } else if (tag == "div" && id == "msgcontent") {
            HtmlNodePtr last = node->lastChild();
            if (!last) return false;
            auto content = last->innerText();
            auto msgId = last->attribute("msgid");
            if (!content || !msgId) return false;
            m.msgText = std::move(*content);
            m.msgId = std::move(*msgId);
            held = {node, std::move(last)};
        }
    }
    out = std::move(m);
    if (holder) *holder = std::move(held);
    return true;
}

std::optional<PageReading> ReadPageSince(
    const platform::HtmlDocumentPtr& doc, winaccess::PageMark& kept, const std::string& lastSeenId,
    const std::function<std::optional<NewestOnPage>(const platform::HtmlDocument&)>& findNewest,
    const std::function<std::vector<PageMessage>(PageMessage newest, bool withDate,
                                                 const HtmlNodePtr& lastElement)>& since,
    std::optional<long> count) {
    // Counted first (by the caller): what comes while the page is read moves the
    // count again.
    // A few calls tell that nothing was added since the last complete read.
    if (kept.holds(doc, lastSeenId)) {
        kept.recount(count);
        return std::nullopt;
    }
    const HtmlNodePtr lastElement = kept.elementOf(lastSeenId);
    kept = {};
    std::optional<NewestOnPage> found = findNewest(*doc);
    if (!found) {
        // Nothing to read on it as it is now (no message yet): it is read again once
        // its count moves.
        kept = winaccess::PageMark(doc, {}, {}, nullptr, nullptr, count);
        return std::nullopt;
    }
    PageReading reading;
    reading.mark =
        winaccess::PageMark(doc, std::move(found->legs), found->newest.message.msgId,
                            std::move(found->holder.box), std::move(found->holder.last), count);
    if (found->newest.message.msgId != lastSeenId) {
        reading.newest = found->newest.message;
        reading.fresh = since(std::move(found->newest), found->withDate, lastElement);
        std::reverse(reading.fresh.begin(), reading.fresh.end());
    }
    return reading;
}

std::optional<long> CountOnce(const platform::HtmlDocumentPtr& doc, const TickCount& taken) {
    if (taken.page && taken.page == doc) return taken.count;
    return doc->elementCount();
}

bool QuietAtGlance(platform::Desktop& desktop, platform::WindowHandle pane,
                   const winaccess::PageMark& kept, long turn, TickCount& taken) {
    if (!kept.document() || turn % kSlowCheckTicks == 0) return false;
    // Its program does not answer: nothing can be read there now. A pane that has
    // gone is read, so that its window's new one is looked up.
    if (!desktop.answers(pane)) return desktop.isWindow(pane);
    taken = {kept.document(), kept.document()->elementCount()};
    return kept.sameCount(taken.page, taken.count);
}

}  // namespace pelmo::relay
