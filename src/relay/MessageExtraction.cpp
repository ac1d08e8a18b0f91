#include "relay/MessageExtraction.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/AdFilter.h"
#include "winaccess/PageAccess.h"
#include "winaccess/PageMark.h"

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

// The messages after the one last seen, newest first, starting from the newest
// (already read). A window read for the first time (nothing seen yet) gives its
// newest message only, and so does a page that no longer holds the last seen one.
std::vector<PageMessage> sinceLastSeen(PageMessage newest, const winaccess::ChatWindow& w,
                                       platform::Host& host, const HtmlNodePtr& lastElement) {
    if (w.lastMessage.msgId.empty()) return {std::move(newest)};
    CatchUp c = CollectBackTo(std::move(newest), w.lastMessage.msgId, true, host, lastElement);
    if (!c.anchorFound) c.fresh.resize(1);  // no flood of old messages
    return std::move(c.fresh);
}

// Shows, records, counts, filters and queues one new message. false when the step
// has to end here (the notice after the message cannot be read).
bool takeUp(RelayContext& ctx, winaccess::ChatWindow& w, const PageMessage& fresh) {
    const ChatMessage& m = fresh.message;
    const auto& settings = ctx.watch.settings;
    ctx.watch.showstatus(m.sender + "(" + m.sentAt + ")说:" + m.msgText);
    w.lastMessage = m;
    // Only the customer's messages are counted, judged and queued; the owner's own
    // messages are shown and remembered.
    if (!text::equalsNoCase(m.sender, w.customerName)) return true;
    ctx.counters.countCustomerMessage();

    bool advertising = false;
    if (OfflineFilterOn(settings)) {
        if (HtmlNodePtr notice = fresh.element->nextSibling()) {
            auto noticeText = notice->innerText();
            if (!noticeText) {
                if (!ctx.startupPass) w.pendingText += m.msgText;
                return false;
            }
            if (IsOfflineNoticeAd(*noticeText, w.customerName)) {
                ctx.watch.showstatus("上条消息为离线消息，疑似广告，过滤掉！");
                ctx.counters.countFilteredAd();
                advertising = true;
            }
        }
    }
    if (IsLongMessageAd(m.msgText, settings)) {
        ctx.watch.showstatus("上条消息超过设定长度，疑似广告，过滤掉！");
        ctx.counters.countFilteredAd();
        advertising = true;
    }
    // A hit drops this message only; text queued before it stays.
    if (!advertising && !ctx.startupPass) w.pendingText += m.msgText;
    return true;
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

CatchUp CollectBackTo(PageMessage newest, const std::string& anchor, bool withDate,
                      platform::Host& host, const HtmlNodePtr& anchorElement) {
    CatchUp c;
    c.fresh.push_back(std::move(newest));
    for (HtmlNodePtr node = c.fresh.front().element->previousSibling(); node;
         node = node->previousSibling()) {
        if (anchorElement && node->sameNode(*anchorElement)) {
            c.anchorFound = true;
            return c;
        }
        if (!isMessageElement(*node)) continue;
        ChatMessage older;
        if (!ParseMessageElement(*node, withDate, host, older)) continue;
        if (older.msgId == anchor) {
            c.anchorFound = true;
            return c;
        }
        c.fresh.push_back({node, std::move(older)});
    }
    return c;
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

void ReadChatPage(RelayContext& ctx, std::size_t chatIndex) {
    auto& chats = ctx.watch.model.chatWindows;
    if (chatIndex >= chats.size()) return;
    winaccess::ChatWindow& w = chats[chatIndex];

    auto doc = winaccess::ChatPage(ctx.watch, w);
    if (!doc) return;
    // A few calls tell that nothing was added since the last complete read.
    if (w.pageMark.holds(doc, w.lastMessage.msgId)) return;
    const HtmlNodePtr lastElement = w.pageMark.elementOf(w.lastMessage.msgId);
    w.pageMark = {};
    HtmlNodePtr content = doc->getElementById("content");
    if (!content) return;
    MessageElementSearch search = SearchLastMessageElement(content->lastChild());
    if (!search.element) return;
    PageMessage newest{search.element, {}};
    MessageHolder holder;
    if (!ParseMessageElement(*search.element, true, ctx.host, newest.message, &holder)) return;
    search.passed.insert(search.passed.begin(), content);
    winaccess::PageMark mark(doc, {{"content", 1, std::move(search.passed)}}, newest.message.msgId,
                             std::move(holder.box), std::move(holder.last));

    if (newest.message.msgId != w.lastMessage.msgId) {
        auto fresh = sinceLastSeen(std::move(newest), w, ctx.host, lastElement);
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
            if (!takeUp(ctx, w, *it)) return;
        }
    }
    w.pageMark = std::move(mark);
}

void ReadAllChats(RelayContext& ctx) {
    for (std::size_t i = 0; i < ctx.watch.model.chatWindows.size(); ++i) ReadChatPage(ctx, i);
}

}  // namespace pelmo::relay
