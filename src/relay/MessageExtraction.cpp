#include "relay/MessageExtraction.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/AdFilter.h"
#include "relay/PageReading.h"
#include "relay/Recording.h"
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

// Whether a window read for the first time, of which nothing usable is known, shows
// the message as one that came while it was open: its clock lies from a little before
// the window's first sighting (after a restart: from when the program was last known
// to run) to now. Clocks carry no date; a window first seen a day ago or more gives
// what came within the grace before now.
bool cameWhileOpen(const ChatMessage& m, const ChatRecord& r, TimePoint now, platform::Host& host) {
    const std::chrono::seconds grace{kHistoryGraceSeconds};
    const TimePoint since = r.newSince != TimePoint{} ? r.newSince : r.firstSeen - grace;
    const TimePoint from = now - since < kAnchorFresh ? since : now - grace;
    return ClockWithin(ClockSeconds(m.sentAt), ClockAt(host, from), ClockAt(host, now + grace));
}

// Of a page's messages (newest first) that no longer holds the last one taken up,
// those that came after it: a later clock, or its clock second and not among those
// taken with that second. The page shows what it holds of that second first, so
// those taken are passed over in their order until one was not taken; from there on
// all are new (a second holds many messages, the same text too).
std::vector<PageMessage> afterTheAnchor(std::vector<PageMessage> fresh, const ChatRecord& r,
                                        std::optional<int> to) {
    const auto anchorClock = ClockSeconds(r.lastMessage.sentAt);
    std::vector<winaccess::ChatMessage> taken = r.lastSecond;
    if (taken.empty()) taken.push_back(r.lastMessage);
    std::size_t next = 0;
    bool newSeen = false;
    std::vector<PageMessage> out;
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
        const auto clock = ClockSeconds(it->message.sentAt);
        if (anchorClock && clock == anchorClock) {
            if (!newSeen) {
                const auto seen = std::find_if(taken.begin() + static_cast<std::ptrdiff_t>(next),
                                               taken.end(), [&](const ChatMessage& t) {
                                                   return t.sender == it->message.sender &&
                                                          t.msgText == it->message.msgText;
                                               });
                if (seen != taken.end()) {
                    next = static_cast<std::size_t>(seen - taken.begin()) + 1;
                    continue;
                }
            }
        } else if (!ClockAfter(clock, anchorClock, to)) {
            continue;
        }
        newSeen = true;
        out.push_back(std::move(*it));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// The messages after the one last taken up, newest first, starting from the newest
// (already read). With a usable anchor: back to it, or, when the page no longer holds
// it (shown anew, with new ids and only part of the conversation), those whose clock
// lies after its clock. Without: the newest only for a window open as monitoring
// started; everything for a page seen empty before; else what came while the window
// was open. lastElement is the element of the last seen message when the
// page is known to still hold it: the walk back stops there without reading it again.
std::vector<PageMessage> sinceLastSeen(RelayContext& ctx, PageMessage newest, const ChatRecord& r,
                                       const HtmlNodePtr& lastElement) {
    platform::Host& host = ctx.host;
    const TimePoint now = host.now();
    if (ctx.state.anchorUsable(r, now)) {
        CatchUp c = CollectBackTo(std::move(newest), r.lastMessage, true, host, lastElement);
        if (c.anchorFound) return std::move(c.fresh);
        return afterTheAnchor(std::move(c.fresh), r,
                              ClockAt(host, now + std::chrono::seconds{kHistoryGraceSeconds}));
    }
    if (r.newestOnly) return {std::move(newest)};
    CatchUp c = CollectBackTo(std::move(newest), ChatMessage{}, true, host, nullptr);
    if (!r.pageSeenEmpty) {
        std::erase_if(
            c.fresh, [&](const PageMessage& p) { return !cameWhileOpen(p.message, r, now, host); });
    }
    return std::move(c.fresh);
}

// A customer's message taken up: queued, or, while the start-up pass shows what a
// window open at start already held, taken as seen.
void queue(RelayContext& ctx, ChatRecord& r, const ChatMessage& m, store::JournalChange& change) {
    if (ctx.startupPass && r.newestOnly) {
        RecordMessage(ctx, r, m, store::MessageState::Earlier, "Pelmo启动时已在聊天窗口中", change);
        return;
    }
    r.pendingText += m.msgText;
    r.pendingIds.push_back(RecordMessage(ctx, r, m, store::MessageState::Queued, "", change));
}

// A message of the shop on the page: a reply typed there is confirmed.
void confirmReply(RelayContext& ctx, ChatRecord& r, const ChatMessage& m,
                  store::JournalChange& change) {
    const std::string seen = text::collapseWhiteSpace(m.msgText);
    auto it = std::find_if(
        r.awaitedReplies.begin(), r.awaitedReplies.end(),
        [&seen](const AwaitedReply& a) { return text::collapseWhiteSpace(a.text) == seen; });
    if (it != r.awaitedReplies.end()) {
        SetReply(ctx, it->journalId, store::ReplyState::Seen, "", change);
        r.awaitedReplies.erase(it);
        return;
    }
    // A reply that may have been typed as the program ended shows it was.
    auto unsure = std::find_if(
        r.unsureReplies.begin(), r.unsureReplies.end(),
        [&seen](const store::JournalReply& u) { return text::collapseWhiteSpace(u.text) == seen; });
    if (unsure != r.unsureReplies.end()) {
        SetReply(ctx, unsure->id, store::ReplyState::Seen, "", change);
        r.unsureReplies.erase(unsure);
    }
}

// Shows, records, counts, filters and queues one new message, and writes it into the
// journal. false when the step has to end here (the notice after the message cannot
// be read).
bool takeUp(RelayContext& ctx, ChatRecord& r, const PageMessage& fresh) {
    const ChatMessage& m = fresh.message;
    const auto& settings = ctx.watch.settings;
    ctx.watch.showStatus(m.sender + "(" + m.sentAt + ")说:" + m.msgText);
    store::JournalChange change;
    TakeAnchor(ctx, r, m, change);
    // Only the customer's messages are counted, judged and queued; the owner's own
    // messages are shown and remembered.
    // The name comes from the window's title, the sender from the page: compared as
    // the title would show the sender, or a character the code page lacks would make
    // every customer message pass for the shop's.
    auto& desktop = ctx.watch.desktop;
    if (!SameCustomer(desktop.shownInTitle(m.sender), desktop.shownInTitle(r.customerName))) {
        confirmReply(ctx, r, m, change);
        Commit(ctx, std::move(change));
        return true;
    }
    ctx.counters.countCustomerMessage();

    std::string caught;
    if (OfflineFilterOn(settings)) {
        if (HtmlNodePtr notice = fresh.element->nextSibling()) {
            auto noticeText = notice->innerText();
            if (!noticeText) {
                queue(ctx, r, m, change);
                Commit(ctx, std::move(change));
                return false;
            }
            if (IsOfflineNoticeAd(desktop.shownInTitle(*noticeText),
                                  desktop.shownInTitle(r.customerName))) {
                ctx.watch.showStatus("上条消息为离线消息，疑似广告，过滤掉！");
                ctx.counters.countFilteredAd();
                caught = "离线消息";
            }
        }
    }
    if (IsLongMessageAd(m.msgText, settings)) {
        ctx.watch.showStatus("上条消息超过设定长度，疑似广告，过滤掉！");
        ctx.counters.countFilteredAd();
        caught += caught.empty() ? "超过设定长度" : "，超过设定长度";
    }
    // A hit drops this message only; text queued before it stays.
    if (caught.empty()) {
        queue(ctx, r, m, change);
    } else {
        RecordMessage(ctx, r, m, store::MessageState::Filtered, "疑似广告（" + caught + "）",
                      change);
    }
    Commit(ctx, std::move(change));
    return true;
}

// The newest message of a chat page: the last message element in "content". empty
// is set for a page whose "content" holds no message.
std::optional<NewestOnPage> newestChatMessage(const platform::HtmlDocument& doc,
                                              platform::Host& host, bool& empty) {
    HtmlNodePtr content = doc.getElementById("content");
    if (!content) return std::nullopt;
    HtmlNodePtr last = content->lastChild();
    if (!last) {
        empty = true;
        return std::nullopt;
    }
    MessageElementSearch search = SearchLastMessageElement(last);
    if (!search.element) {
        empty = !search.failed;
        return std::nullopt;
    }
    NewestOnPage found{{search.element, {}}, true, {}, {}};
    if (!ParseMessageElement(*search.element, true, host, found.newest.message, &found.holder))
        return std::nullopt;
    search.passed.insert(search.passed.begin(), content);
    found.legs.push_back({"content", 1, std::move(search.passed)});
    return found;
}

// A customer whose title could be another's is known from the first message of his
// read on his page, by the name it shows there. A number of his own today, not open,
// is his chat's again when nothing went out under the one the window was given
// meanwhile: true then, and the page is read anew under it at the next tick.
bool learnCustomer(RelayContext& ctx, winaccess::ChatWindow& w, ChatRecord& r,
                   const ChatMessage& m) {
    auto& desktop = ctx.watch.desktop;
    if (!w.customer.empty() || text::collapseWhiteSpace(m.sender).empty() ||
        !SameCustomer(desktop.shownInTitle(m.sender), desktop.shownInTitle(w.customerName))) {
        return false;
    }
    // The shop's own name can read alike too: it never names the customer.
    const std::string sender = text::collapseWhiteSpace(m.sender);
    if (text::equalsNoCase(sender, text::collapseWhiteSpace(ctx.watch.settings.taobaoid))) {
        return false;
    }
    w.customer = sender;
    auto& model = ctx.watch.model;
    store::JournalChange change;
    const auto own =
        std::find_if(model.givenNumbers.begin(), model.givenNumbers.end(), [&](const auto& g) {
            return g.second == w.customer && g.first != w.number && !model.chatByNumber(g.first);
        });
    if (own != model.givenNumbers.end() && !r.waiting() && r.usedAt == TimePoint{}) {
        const std::int32_t given = w.number;
        const bool newestOnly = r.newestOnly;
        const TimePoint newSince = r.newSince;
        w.number = own->first;
        model.givenNumbers.erase(given);
        change.numbers[given] = std::nullopt;
        ctx.state.chats.erase(given);  // r with it
        ChatRecord& mine = ctx.state.chatFor(w, ctx.host.now());
        if (!ctx.state.anchorUsable(mine, ctx.host.now()) && !mine.pageSeenEmpty) {
            mine.newestOnly = newestOnly;
            mine.newSince = newSince;
        }
        w.pageMark = {};
        w.changed = true;
        Commit(ctx, std::move(change));
        return true;
    }
    model.givenNumbers[w.number] = w.customer;
    r.customerName = w.customer;
    change.numbers[r.number] = NumberRow(ctx, r);
    Commit(ctx, std::move(change));
    return false;
}

// ReadChatPage with the count of the page taken at this tick, if one was.
void readChatPage(RelayContext& ctx, std::size_t chatIndex, const TickCount& taken) {
    auto& chats = ctx.watch.model.chatWindows;
    if (chatIndex >= chats.size()) return;
    winaccess::ChatWindow& w = chats[chatIndex];
    const TimePoint now = ctx.host.now();
    ChatRecord& r = ctx.state.chatFor(w, now);
    if (!r.numberRecorded) {
        // The number is the customer's for the day from its first use.
        r.numberRecorded = true;
        store::JournalChange change;
        change.numbers[r.number] = NumberRow(ctx, r);
        Commit(ctx, std::move(change));
    }
    if (r.window != w.window) {
        // Another window of the customer: a page of its own.
        if (r.window != winaccess::kNoWindow) r.firstSeen = now;
        r.window = w.window;
        r.pageSeenEmpty = false;
    }

    auto doc = winaccess::ChatPage(ctx.watch, w);
    if (!doc) return;
    const bool counted = ctx.state.windowSignals;
    w.changed = false;
    const std::optional<long> count = counted ? CountOnce(doc, taken) : std::nullopt;
    if (counted && w.pageMark.sameCount(doc, count)) return;  // no element came
    bool empty = false;
    auto reading = ReadPageSince(
        doc, w.pageMark, r.lastMessage.msgId,
        [&ctx, &empty](const platform::HtmlDocument& page) {
            return newestChatMessage(page, ctx.host, empty);
        },
        [&ctx, &r](PageMessage newest, bool, const HtmlNodePtr& lastElement) {
            return sinceLastSeen(ctx, std::move(newest), r, lastElement);
        },
        count);
    if (!reading) {
        if (empty) {
            // Nothing on it yet: whatever comes is new, a burst as a whole.
            r.pageRead = true;
            r.pageSeenEmpty = true;
            r.newestOnly = false;
        }
        return;
    }
    r.pageRead = true;
    for (const PageMessage& fresh : reading->fresh) {
        if (learnCustomer(ctx, w, r, fresh.message)) return;
    }
    if (reading->newest && learnCustomer(ctx, w, r, *reading->newest)) return;
    if (reading->newest && reading->fresh.empty()) {  // history, or taken up before
        store::JournalChange change;
        TakeAnchor(ctx, r, *reading->newest, change);
        Commit(ctx, std::move(change));
    }
    for (const PageMessage& fresh : reading->fresh) {
        if (!takeUp(ctx, r, fresh)) return;
    }
    r.newestOnly = false;
    w.pageMark = std::move(reading->mark);
}

}  // namespace

void ReadChatPage(RelayContext& ctx, std::size_t chatIndex) { readChatPage(ctx, chatIndex, {}); }

void ReadAllChats(RelayContext& ctx) {
    for (std::size_t i = 0; i < ctx.watch.model.chatWindows.size(); ++i) ReadChatPage(ctx, i);
}

void ReadChangedChats(RelayContext& ctx) {
    auto& chats = ctx.watch.model.chatWindows;
    for (std::size_t i = 0; i < chats.size(); ++i) {
        const winaccess::ChatWindow& w = chats[i];
        TickCount taken;
        if (ctx.state.windowSignals && !w.changed &&
            QuietAtGlance(ctx.watch.desktop, w.historyPane, w.pageMark, ctx.state.ticks + w.number,
                          taken)) {
            continue;
        }
        readChatPage(ctx, i, taken);
    }
}

bool SameCustomer(std::string_view sender, std::string_view customerName) {
    return text::equalsNoCase(text::collapseWhiteSpace(sender),
                              text::collapseWhiteSpace(customerName));
}

std::optional<int> ClockAt(platform::Host& host, TimePoint t) {
    return ClockSeconds(host.generalDateTime(t));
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

bool ClockWithin(std::optional<int> clock, std::optional<int> from, std::optional<int> to) {
    if (!clock || !from || !to) return true;  // unknown: kept
    constexpr int kDay = 24 * 60 * 60;
    const auto forward = [](int a, int b) { return ((b - a) % kDay + kDay) % kDay; };
    return forward(*from, *clock) <= forward(*from, *to);
}

bool ClockAfter(std::optional<int> clock, std::optional<int> from, std::optional<int> to) {
    if (!clock || !from || !to) return true;
    return clock != from && ClockWithin(clock, from, to);
}

}  // namespace pelmo::relay
