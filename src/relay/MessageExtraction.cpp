#include "relay/MessageExtraction.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/AdFilter.h"
#include "relay/PageReading.h"
#include "relay/ReplyParsing.h"
#include "winaccess/PageAccess.h"
#include "winaccess/PageMark.h"

namespace pelmo::relay {
namespace text = platform::text;
using platform::HtmlNode;
using platform::HtmlNodePtr;
using winaccess::ChatMessage;

namespace {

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
    // The name comes from the window's title, the sender from the page: compared as
    // the title would show the sender, or a character the code page lacks would make
    // every customer message pass for the shop's.
    auto& desktop = ctx.watch.desktop;
    if (!SameCustomer(desktop.shownInTitle(m.sender), desktop.shownInTitle(r.customerName))) {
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
            if (IsOfflineNoticeAd(desktop.shownInTitle(*noticeText), r.customerName)) {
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

// The newest message of a chat page: the last message element in "content".
std::optional<NewestOnPage> newestChatMessage(const platform::HtmlDocument& doc,
                                              platform::Host& host) {
    HtmlNodePtr content = doc.getElementById("content");
    if (!content) return std::nullopt;
    MessageElementSearch search = SearchLastMessageElement(content->lastChild());
    if (!search.element) return std::nullopt;
    NewestOnPage found{{search.element, {}}, true, {}, {}};
    if (!ParseMessageElement(*search.element, true, host, found.newest.message, &found.holder))
        return std::nullopt;
    search.passed.insert(search.passed.begin(), content);
    found.legs.push_back({"content", 1, std::move(search.passed)});
    return found;
}

}  // namespace

void ReadChatPage(RelayContext& ctx, std::size_t chatIndex) {
    auto& chats = ctx.watch.model.chatWindows;
    if (chatIndex >= chats.size()) return;
    winaccess::ChatWindow& w = chats[chatIndex];
    ChatRecord& r = ctx.state.chatFor(w, ctx.host.now());

    auto doc = winaccess::ChatPage(ctx.watch, w);
    if (!doc) return;
    auto reading = ReadPageSince(
        doc, w.pageMark, r.lastMessage.msgId,
        [&ctx](const platform::HtmlDocument& page) { return newestChatMessage(page, ctx.host); },
        [&ctx, &r](PageMessage newest, bool, const HtmlNodePtr& lastElement) {
            return sinceLastSeen(std::move(newest), r, ctx.host, lastElement);
        });
    if (!reading) return;
    if (reading->newest && reading->fresh.empty()) r.lastMessage = *reading->newest;  // history
    for (const PageMessage& fresh : reading->fresh) {
        if (!takeUp(ctx, r, fresh)) return;
    }
    w.pageMark = std::move(reading->mark);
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
