#include "relay/MessageExtraction.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/AdFilter.h"
#include "relay/ReplyParsing.h"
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

// How long before a window's first sighting a message on its page counts as history
// the client showed, not as a message that opened the window.
constexpr int kHistoryGraceSeconds = 10 * 60;
constexpr int kSecondsPerDay = 24 * 60 * 60;

// Whether the message's clock lies clearly before the first sighting: not within the
// grace either side of it. Clocks carry no date, so a clock "after" the sighting by
// more than the grace is yesterday's.
bool clearlyOlder(const ChatMessage& m, TimePoint firstSeen, platform::Host& host) {
    auto message = ClockSeconds(m.sentAt);
    auto sighting = ClockSeconds(host.generalDateTime(firstSeen));
    if (!message || !sighting) return false;  // unknown: kept
    const int before = ((*sighting - *message) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    return before > kHistoryGraceSeconds && before < kSecondsPerDay - kHistoryGraceSeconds;
}

// The messages after the one last seen, newest first, starting from the newest
// (already read). A window read for the first time gives every message on its page
// that is not clearly older than the window, or its newest only when it was open as
// monitoring started; a page that no longer holds the last seen message gives its
// newest only. lastElement is the element of the last seen message when the page is
// known to still hold it: the walk back stops there without reading it again.
std::vector<PageMessage> sinceLastSeen(PageMessage newest, const ChatRecord& r,
                                       platform::Host& host, const HtmlNodePtr& lastElement) {
    if (r.lastMessage.msgId.empty()) {
        if (r.newestOnly) return {std::move(newest)};
        CatchUp c = CollectBackTo(std::move(newest), std::string(), true, host, nullptr);
        std::erase_if(c.fresh, [&](const PageMessage& p) {
            return clearlyOlder(p.message, r.firstSeen, host);
        });
        return std::move(c.fresh);
    }
    CatchUp c = CollectBackTo(std::move(newest), r.lastMessage.msgId, true, host, lastElement);
    if (!c.anchorFound) c.fresh.resize(1);  // no flood of old messages
    return std::move(c.fresh);
}

// The start-up pass only shows what the windows open at start already held; a chat
// that opened since then is new and its messages go out.
void queue(RelayContext& ctx, ChatRecord& r, const ChatMessage& m) {
    if (ctx.startupPass && r.newestOnly) return;
    r.pendingText += m.msgText;
}

// A message of the shop on the page: a reply typed there is confirmed.
void confirmReply(ChatRecord& r, const ChatMessage& m) {
    const std::string seen = text::collapseWhiteSpace(m.msgText);
    auto it = std::find_if(
        r.awaitedReplies.begin(), r.awaitedReplies.end(),
        [&seen](const AwaitedReply& a) { return text::collapseWhiteSpace(a.text) == seen; });
    if (it != r.awaitedReplies.end()) r.awaitedReplies.erase(it);
}

// Shows, records, counts, filters and queues one new message. false when the step
// has to end here (the notice after the message cannot be read).
bool takeUp(RelayContext& ctx, ChatRecord& r, const PageMessage& fresh) {
    const ChatMessage& m = fresh.message;
    const auto& settings = ctx.watch.settings;
    ctx.watch.showStatus(m.sender + "(" + m.sentAt + ")说:" + m.msgText);
    r.lastMessage = m;
    // Only the customer's messages are counted, judged and queued; the owner's own
    // messages are shown and remembered.
    if (!SameCustomer(m.sender, r.customerName)) {
        confirmReply(r, m);
        return true;
    }
    ctx.counters.countCustomerMessage();

    bool advertising = false;
    if (OfflineFilterOn(settings)) {
        if (HtmlNodePtr notice = fresh.element->nextSibling()) {
            auto noticeText = notice->innerText();
            if (!noticeText) {
                queue(ctx, r, m);
                return false;
            }
            if (IsOfflineNoticeAd(*noticeText, r.customerName)) {
                ctx.watch.showStatus("上条消息为离线消息，疑似广告，过滤掉！");
                ctx.counters.countFilteredAd();
                advertising = true;
            }
        }
    }
    if (IsLongMessageAd(m.msgText, settings)) {
        ctx.watch.showStatus("上条消息超过设定长度，疑似广告，过滤掉！");
        ctx.counters.countFilteredAd();
        advertising = true;
    }
    // A hit drops this message only; text queued before it stays.
    if (!advertising) queue(ctx, r, m);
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
    ChatRecord& r = ctx.state.chatFor(w, ctx.host.now());

    auto doc = winaccess::ChatPage(ctx.watch, w);
    if (!doc) return;
    // A few calls tell that nothing was added since the last complete read.
    if (w.pageMark.holds(doc, r.lastMessage.msgId)) return;
    const HtmlNodePtr lastElement = w.pageMark.elementOf(r.lastMessage.msgId);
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

    if (newest.message.msgId != r.lastMessage.msgId) {
        const ChatMessage newestMessage = newest.message;
        auto fresh = sinceLastSeen(std::move(newest), r, ctx.host, lastElement);
        if (fresh.empty()) r.lastMessage = newestMessage;  // all of it history
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
            if (!takeUp(ctx, r, *it)) return;
        }
    }
    w.pageMark = std::move(mark);
}

void ReadAllChats(RelayContext& ctx) {
    for (std::size_t i = 0; i < ctx.watch.model.chatWindows.size(); ++i) ReadChatPage(ctx, i);
}

bool SameCustomer(std::string_view sender, std::string_view customerName) {
    return text::equalsNoCase(text::collapseWhiteSpace(sender),
                              text::collapseWhiteSpace(customerName));
}

std::optional<int> ClockSeconds(std::string_view s) {
    // The last blank-separated word that reads h:mm or h:mm:ss.
    auto end = s.find_last_not_of(' ');
    if (end == std::string_view::npos) return std::nullopt;
    s = s.substr(0, end + 1);
    auto space = s.rfind(' ');
    std::string_view word =
        UnbracketedTime(space == std::string_view::npos ? s : s.substr(space + 1));
    int parts[3] = {0, 0, 0};
    int count = 0;
    int digits = 0;
    for (char c : word) {
        if (c == ':') {
            if (digits == 0 || ++count > 2) return std::nullopt;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 2) return std::nullopt;
            parts[count] = parts[count] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || digits == 0 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
        return std::nullopt;
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace pelmo::relay
