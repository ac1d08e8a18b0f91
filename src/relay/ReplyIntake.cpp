#include "relay/ReplyIntake.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/MessageExtraction.h"
#include "relay/PageReading.h"
#include "relay/ReplyDelivery.h"
#include "relay/ReplyParsing.h"
#include "winaccess/Controls.h"
#include "winaccess/Discovery.h"
#include "winaccess/PageAccess.h"
#include "winaccess/PageMark.h"

namespace pelmo::relay {
namespace text = platform::text;
using platform::HtmlNodePtr;

namespace {

constexpr int kFetionHistoryGrace = 10 * 60;

// The newest message of an SMS history page: the "content" container, and when it
// holds no message element the table inside "History" (times without a date). A page
// without a "content" container at all (the client's plain history page) is read
// from "History" too, so its replies are not lost. nullopt when the page cannot be
// read or holds no message.
std::optional<NewestOnPage> newestSmsMessage(const platform::HtmlDocument& doc,
                                             platform::Host& host) {
    NewestOnPage out;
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
    out.legs.push_back(std::move(contentLeg));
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
        out.legs.push_back(std::move(historyLeg));
        out.withDate = false;
    }
    out.newest.element = found.element;
    if (!ParseMessageElement(*found.element, out.withDate, host, out.newest.message, &out.holder))
        return std::nullopt;
    return out;
}

// The history messages of SMS window s that are new, newest first: after the one
// this window saw last or, for a window read for the first time, after the last one
// taken up in any SMS window (replies that came while none was open); the newest only
// when neither is known or on the page. Empty when another SMS window has taken up
// the newest already.
std::vector<PageMessage> newSmsMessages(PageMessage newest, bool withDate, const SmsRecord& s,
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

void takeUpSmsMessage(RelayContext& ctx, SmsRecord& record, const winaccess::ChatMessage& m) {
    record.lastMessage = m;
    ctx.state.smsHistoryLastId = m.msgId;
    ctx.watch.showStatus(m.sender + "(" + m.sentAt + ")说:" + m.msgText);
    // Only the owner's phone writes replies; our own forwards are in the history too.
    if (!IsOwnerSmsSender(m.sender, ctx.watch.settings.phonenumber)) return;
    if (ctx.startupPass) return;
    if (auto reply = ParseSmsReply(m.msgText)) {
        DeliverReply(ctx, *reply, ReplyChannel::Sms);
    } else {
        RefuseUnnumberedReply(ctx, m.msgText, ReplyChannel::Sms);
    }
}

// An entry appended to the history, or (shownAgain) one a window found anew shows.
void takeUpFetionEntry(RelayContext& ctx, const std::string& entryText, bool shownAgain = false) {
    auto entry = CutFetionEntry(entryText);
    if (!entry) return;
    // A reopened window may show entries taken up from the window before.
    if (!ctx.state.takeFetionEntry(entryText) && shownAgain) return;
    if (!IsOwnerFetionHeader(entry->header, ctx.watch.settings.fetionremote)) return;
    if (auto reply = ParseFetionReply(entry->body)) {
        DeliverReply(ctx, *reply, ReplyChannel::Fetion);
    } else {
        RefuseUnnumberedReply(ctx, entry->body, ReplyChannel::Fetion);
    }
}

// An entry of a window's first history within ten minutes of now by its header's
// clock (an entry without a readable clock is not taken: it may be old).
bool recentFetionEntry(RelayContext& ctx, const std::string& entryText) {
    auto entry = CutFetionEntry(entryText);
    if (!entry) return false;
    auto clock = ClockSeconds(text::trim(entry->header.substr(0, entry->header.find('\r'))));
    auto now = ClockSeconds(ctx.host.generalDateTime(ctx.host.now()));
    if (!clock || !now) return false;
    constexpr int kDay = 24 * 60 * 60;
    const int apart = ((*now - *clock) % kDay + kDay) % kDay;
    return apart <= kFetionHistoryGrace || apart >= kDay - kFetionHistoryGrace;
}

}  // namespace

void ReadAllSmsReplies(RelayContext& ctx) {
    ctx.state.dropGoneSmsWindows(ctx.watch.model);
    for (std::size_t j = 0; j < ctx.watch.model.smsWindows.size(); ++j) ReadSmsReplies(ctx, j);
}

void ReadSmsReplies(RelayContext& ctx, std::size_t smsIndex) {
    auto& model = ctx.watch.model;
    if (smsIndex >= model.smsWindows.size()) return;
    auto doc = winaccess::SmsHistoryPage(ctx.watch, model.smsWindows[smsIndex]);
    if (!doc) return;
    SmsRecord& record = ctx.state.smsFor(model.smsWindows[smsIndex].window);
    auto reading = ReadPageSince(
        doc, model.smsWindows[smsIndex].pageMark, record.lastMessage.msgId,
        [&ctx](const platform::HtmlDocument& page) { return newestSmsMessage(page, ctx.host); },
        [&ctx, &record](PageMessage newest, bool withDate, const HtmlNodePtr& lastElement) {
            return newSmsMessages(std::move(newest), withDate, record, ctx.state.smsHistoryLastId,
                                  ctx.host, lastElement);
        });
    if (!reading) return;
    // Taken up through another window.
    if (reading->newest && reading->fresh.empty()) record.lastMessage = *reading->newest;
    // Delivering may wait, so the window is looked for each time.
    for (const PageMessage& fresh : reading->fresh) {
        if (smsIndex >= model.smsWindows.size()) return;
        takeUpSmsMessage(ctx, record, fresh.message);
    }
    if (smsIndex >= model.smsWindows.size()) return;
    model.smsWindows[smsIndex].pageMark = std::move(reading->mark);
}

void ReadFetionReplies(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    if (model.fetionChatWindow == platform::kNoWindow ||
        model.fetionHistoryBox == platform::kNoWindow) {
        return;
    }
    const std::string accounts[] = {ctx.watch.settings.fetionlocal,
                                    ctx.watch.settings.fetionremote};
    RelayState& state = ctx.state;
    if (state.fetionWindowRead != model.fetionChatWindow) {
        // A window found anew shows what it was opened with (a reply from the phone
        // opens it): its recent entries are read, unless taken up before.
        state.fetionWindowRead = model.fetionChatWindow;
        // Its length before its text: text added in between is read at the next tick.
        state.fetionLengthBox = model.fetionHistoryBox;
        state.fetionLength = ctx.watch.desktop.textLength(model.fetionHistoryBox);
        state.fetionHistoryText =
            winaccess::GetControlText(ctx.watch.desktop, model.fetionHistoryBox);
        if (!ctx.startupPass) {
            for (const std::string& entry : SplitFetionEntries(state.fetionHistoryText, accounts)) {
                if (recentFetionEntry(ctx, entry)) takeUpFetionEntry(ctx, entry, true);
            }
        }
    }
    // The box's own length first: a long history is read only when it has grown.
    if (state.fetionLengthBox != model.fetionHistoryBox) {
        state.fetionLengthBox = model.fetionHistoryBox;
        state.fetionLength = -1;
    }
    const int reported = ctx.watch.desktop.textLength(model.fetionHistoryBox);
    if (reported == state.fetionLength) return;  // any change, a shorter box too, is read
    state.fetionLength = reported;
    std::string t = winaccess::GetControlText(ctx.watch.desktop, model.fetionHistoryBox);
    std::string& seen = state.fetionHistoryText;
    std::string newText;
    if (t.size() > seen.size() && t.compare(0, seen.size(), seen) == 0) {
        newText = t.substr(seen.size());  // appended, as it always is
    } else {
        // Counted in characters, as the box counts them.
        const std::size_t length = text::utf16Length(t);
        const std::size_t seenLength = text::utf16Length(seen);
        if (length <= seenLength) return;
        newText = text::utf16Right(t, length - seenLength);
    }
    seen = std::move(t);
    if (ctx.startupPass) return;
    // Entries that arrived together are judged one by one.
    for (const std::string& entry : SplitFetionEntries(newText, accounts)) {
        takeUpFetionEntry(ctx, entry);
    }
}

}  // namespace pelmo::relay
