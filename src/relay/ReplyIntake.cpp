#include "relay/ReplyIntake.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/MessageExtraction.h"
#include "relay/ReplyDelivery.h"
#include "relay/ReplyParsing.h"
#include "winaccess/Controls.h"
#include "winaccess/PageAccess.h"
#include "winaccess/PageMark.h"

namespace pelmo::relay {
namespace text = platform::text;
using platform::HtmlNodePtr;

namespace {

// The newest message of an SMS history page: the "content" container, and when it
// holds no message element the table inside "History" (times without a date). A page
// without a "content" container at all (the client's plain history page) is read
// from "History" too, so its replies are not lost.
// nullopt when the page cannot be read or holds no message. legs and holder get the
// way the read went, for the page's mark.
std::optional<PageMessage> newestSmsMessage(const platform::HtmlDocument& doc, platform::Host& host,
                                            bool& withDate, std::vector<winaccess::PageLeg>& legs,
                                            MessageHolder& holder) {
    withDate = true;
    MessageElementSearch found;
    HtmlNodePtr content = doc.getElementById("content");
    if (content) {
        HtmlNodePtr start = content->lastChild();
        if (!start) return std::nullopt;
        found = SearchLastMessageElement(start);
        if (found.failed) return std::nullopt;
    }
    winaccess::PageLeg contentLeg{"content", 1, {content}};
    contentLeg.nodes.insert(contentLeg.nodes.end(), found.passed.begin(), found.passed.end());
    if (content && !found.element) contentLeg.nodes.push_back(nullptr);  // no message there
    legs.push_back(std::move(contentLeg));
    if (!found.element) {
        HtmlNodePtr history = doc.getElementById("History");
        if (!history) return std::nullopt;
        auto hasChildren = history->hasChildNodes();
        if (!hasChildren || !*hasChildren) return std::nullopt;
        winaccess::PageLeg historyLeg{"History", 3, {history}};
        HtmlNodePtr node = history->lastChild();
        for (int depth = 0; depth < 2 && node; ++depth) {
            historyLeg.nodes.push_back(node);
            node = node->lastChild();
        }
        if (!node) return std::nullopt;
        found = SearchLastMessageElement(node);
        if (!found.element) return std::nullopt;
        historyLeg.nodes.insert(historyLeg.nodes.end(), found.passed.begin(), found.passed.end());
        legs.push_back(std::move(historyLeg));
        withDate = false;
    }
    PageMessage newest{found.element, {}};
    if (!ParseMessageElement(*found.element, withDate, host, newest.message, &holder))
        return std::nullopt;
    return newest;
}

// The history messages of SMS window s that are new, newest first: after the one
// this window saw last or, for a window read for the first time, after the last one
// taken up in any SMS window (replies that came while none was open); the newest only
// when neither is known or on the page. Empty when another SMS window has taken up
// the newest already.
std::vector<PageMessage> newSmsMessages(PageMessage newest, bool withDate,
                                        const winaccess::SmsWindow& s,
                                        const std::string& historyLastId, platform::Host& host,
                                        const HtmlNodePtr& lastElement) {
    if (!historyLastId.empty() && newest.message.msgId == historyLastId) return {};
    const bool ownAnchor = !s.lastMessage.msgId.empty();
    const std::string& anchor = ownAnchor ? s.lastMessage.msgId : historyLastId;
    if (anchor.empty()) return {std::move(newest)};
    CatchUp c =
        CollectBackTo(std::move(newest), anchor, withDate, host, ownAnchor ? lastElement : nullptr);
    if (!c.anchorFound) c.fresh.resize(1);  // no flood of old messages
    return std::move(c.fresh);
}

void takeUpSmsMessage(RelayContext& ctx, std::size_t smsIndex, const winaccess::ChatMessage& m) {
    auto& model = ctx.watch.model;
    // Every new history message counts, whoever wrote it.
    ctx.counters.countReply();
    model.smsWindows[smsIndex].lastMessage = m;
    model.smsHistoryLastId = m.msgId;
    ctx.watch.showstatus(m.sender + "(" + m.sentAt + ")说:" + m.msgText);
    if (ctx.startupPass) return;
    if (!IsOwnerSmsSender(m.sender, ctx.watch.settings.phonenumber)) return;
    if (auto reply = ParseSmsReply(m.msgText)) DeliverReply(ctx, *reply);
}

void takeUpFetionEntry(RelayContext& ctx, std::string_view entryText) {
    auto entry = CutFetionEntry(entryText);
    if (!entry) return;
    if (!IsOwnerFetionHeader(entry->header, ctx.watch.settings.fetionremote)) return;
    ctx.counters.countReply();
    if (auto reply = ParseFetionReply(entry->body)) DeliverReply(ctx, *reply);
}

}  // namespace

void RelayTick(RelayContext& ctx, bool monitoringOn) {
    if (monitoringOn) {
        ReadAllChats(ctx);
        ReadAllSmsReplies(ctx);
        ReadFetionReplies(ctx);
    }
    ctx.startupPass = false;
}

void ReadAllSmsReplies(RelayContext& ctx) {
    for (std::size_t j = 0; j < ctx.watch.model.smsWindows.size(); ++j) ReadSmsReplies(ctx, j);
}

void ReadSmsReplies(RelayContext& ctx, std::size_t smsIndex) {
    auto& model = ctx.watch.model;
    if (smsIndex >= model.smsWindows.size()) return;
    auto doc = winaccess::SmsHistoryPage(ctx.watch, model.smsWindows[smsIndex]);
    if (!doc) return;
    HtmlNodePtr lastElement;
    {
        winaccess::SmsWindow& s = model.smsWindows[smsIndex];
        // A few calls tell that nothing was added since the last complete read.
        if (s.pageMark.holds(doc, s.lastMessage.msgId)) return;
        lastElement = s.pageMark.elementOf(s.lastMessage.msgId);
        s.pageMark = {};
    }
    bool withDate = true;
    std::vector<winaccess::PageLeg> legs;
    MessageHolder holder;
    auto newest = newestSmsMessage(*doc, ctx.host, withDate, legs, holder);
    if (!newest) return;
    winaccess::PageMark mark(doc, std::move(legs), newest->message.msgId, std::move(holder.box),
                             std::move(holder.last));
    winaccess::SmsWindow& s = model.smsWindows[smsIndex];
    if (newest->message.msgId != s.lastMessage.msgId) {
        const winaccess::ChatMessage newestMessage = newest->message;
        auto fresh = newSmsMessages(std::move(*newest), withDate, s, model.smsHistoryLastId,
                                    ctx.host, lastElement);
        if (fresh.empty()) s.lastMessage = newestMessage;  // taken up through another window
        // Oldest first; delivering may wait, so the record is found by index each time.
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
            if (smsIndex >= model.smsWindows.size()) return;
            takeUpSmsMessage(ctx, smsIndex, it->message);
        }
        if (smsIndex >= model.smsWindows.size()) return;
    }
    model.smsWindows[smsIndex].pageMark = std::move(mark);
}

void ReadFetionReplies(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    if (model.fetionChatWindow == platform::kNoWindow ||
        model.fetionHistoryBox == platform::kNoWindow) {
        return;
    }
    // Counted before the text is read: text added in between is read on the next tick.
    const int reported = ctx.watch.desktop.textLength(model.fetionHistoryBox);
    auto& boxSeen = model.fetionBoxSeen;
    if (boxSeen.box == model.fetionHistoryBox && boxSeen.length == reported &&
        boxSeen.text == model.fetionHistoryText) {
        return;
    }
    std::string t = winaccess::GetControlText(ctx.watch.desktop, model.fetionHistoryBox);
    const std::size_t length = text::utf16Length(t);
    const std::size_t seen = text::utf16Length(model.fetionHistoryText);
    const auto remember = [&] {
        boxSeen = {model.fetionHistoryBox, reported, model.fetionHistoryText};
    };
    if (length <= seen) {
        remember();
        return;
    }
    std::string newText = text::utf16Right(t, length - seen);
    model.fetionHistoryText = std::move(t);
    remember();
    if (ctx.startupPass) return;
    // Entries that arrived together are judged one by one.
    for (const std::string& entry : SplitFetionEntries(newText)) takeUpFetionEntry(ctx, entry);
}

}  // namespace pelmo::relay
