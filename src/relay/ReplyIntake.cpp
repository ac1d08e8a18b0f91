#include "relay/ReplyIntake.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/MessageExtraction.h"
#include "relay/PageReading.h"
#include "relay/Recording.h"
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

constexpr std::string_view kRepliesHeld =
    "消息记录无法写入，手机短信回复暂不输入聊天窗口，以免Pelmo重启后重复输入；写入恢复后继续。";
constexpr std::string_view kRepliesResumed = "消息记录已能写入，继续输入手机短信回复。";

constexpr int kFetionHistoryGrace = 10 * 60;

}  // namespace

std::optional<NewestOnPage> NewestSmsMessage(const platform::HtmlDocument& doc,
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

namespace {

constexpr int kClockSlack = 60;

// Whether a message read with no place known came after the start (after a crash:
// after the last run was last known to run).
bool sinceStart(RelayContext& ctx, const winaccess::ChatMessage& m) {
    const TimePoint now = ctx.host.now();
    const TimePoint since = ctx.state.historiesSince;
    if (since == TimePoint{}) return true;  // no start known: as it comes
    return now - since < kAnchorFresh &&
           ClockWithin(ClockSeconds(m.sentAt), ClockAt(ctx.host, since),
                       ClockAt(ctx.host, now + std::chrono::seconds{kClockSlack}));
}

// The history messages of SMS window s that are new, newest first, and whether they
// were read on from a known place (anchored): after the one this window saw last or,
// for a window read for the first time, after the last one taken up in any SMS window
// or, through the journal, before the start (replies that came while none was open or
// the program was not running); a page that no longer holds that one gives what came
// after it by the clock. With no place known, what came since the start by the clock,
// and the newest (shown as it stands). Empty when another SMS window has taken up the
// newest already.
struct SmsReading {
    std::vector<PageMessage> fresh;
    bool anchored = false;
};
SmsReading newSmsMessages(RelayContext& ctx, PageMessage newest, bool withDate, const SmsRecord& s,
                          const HtmlNodePtr& lastElement) {
    const RelayState& state = ctx.state;
    platform::Host& host = ctx.host;
    const TimePoint now = host.now();
    if (!state.smsHistoryLast.msgId.empty() && newest.message.msgId == state.smsHistoryLast.msgId)
        return {};
    const bool ownAnchor = !s.lastMessage.msgId.empty();
    const bool historyAnchor =
        !state.smsHistoryLast.msgId.empty() && (state.smsHistoryLastAt >= state.runStartedAt ||
                                                now - state.smsHistoryLastAt < kAnchorFresh);
    if (ownAnchor || historyAnchor) {
        winaccess::ChatMessage anchor = ownAnchor ? s.lastMessage : state.smsHistoryLast;
        CatchUp c = CollectBackTo(std::move(newest), anchor, withDate, host,
                                  ownAnchor ? lastElement : nullptr);
        if (!c.anchorFound) {
            const auto from = ClockSeconds(anchor.sentAt);
            const auto to = ClockAt(host, now + std::chrono::seconds{kClockSlack});
            std::erase_if(c.fresh, [&](const PageMessage& p) {
                return !ClockAfter(ClockSeconds(p.message.sentAt), from, to);
            });
        }
        return {std::move(c.fresh), true};
    }
    CatchUp c = CollectBackTo(std::move(newest), winaccess::ChatMessage{}, withDate, host);
    const PageMessage newestRead = c.fresh.front();
    // With no start known, the newest only.
    std::erase_if(c.fresh, [&](const PageMessage& p) {
        return state.historiesSince == TimePoint{} || !sinceStart(ctx, p.message);
    });
    if (c.fresh.empty() || c.fresh.front().message.msgId != newestRead.message.msgId) {
        c.fresh.insert(c.fresh.begin(), newestRead);
    }
    return {std::move(c.fresh), false};
}

// A reply typed while the journal cannot keep the history's place would be typed
// again after a crash: the SMS history is left unread until a write goes through
// (what it holds waits there). Each tick tries the write again.
bool RepliesHeldForJournal(RelayContext& ctx) {
    RelayState& state = ctx.state;
    if (state.journal && state.journalError) Heartbeat(ctx);
    if (!state.journal || !state.journalError) {
        if (state.said.contains({std::string(kRepliesHeld), -1})) {
            ctx.watch.showStatus(kRepliesResumed);
            state.clearCause(kRepliesHeld);
        }
        TypeHeldReplies(ctx);
        return false;
    }
    if (state.firstTime(kRepliesHeld)) ctx.watch.showStatus(kRepliesHeld);
    return true;
}

// Takes one SMS history message up: the place in the history moves on with it (in the
// same journal change as the reply it may carry); a reply from the owner's phone is,
// when deliverable, typed into its chat (and counted once typed).
void takeUpSmsMessage(RelayContext& ctx, SmsRecord& record, const winaccess::ChatMessage& m,
                      bool deliverable) {
    RelayState& state = ctx.state;
    record.lastMessage = m;
    state.smsHistoryLast = m;
    state.smsHistoryLastAt = ctx.host.now();
    store::JournalChange change;
    change.meta["smsLastId"] = m.msgId;
    change.meta["smsLastSender"] = m.sender;
    change.meta["smsLastSentAt"] = m.sentAt;
    change.meta["smsLastText"] = m.msgText;
    change.meta["smsLastAt"] = std::to_string(JournalTimeOf(state.smsHistoryLastAt));
    ctx.watch.showStatus(m.sender + "(" + m.sentAt + ")说:" + m.msgText);
    // Only the owner's phone writes replies; our own forwards are in the history too.
    if (!IsOwnerSmsSender(m.sender, ctx.watch.settings.phonenumber) || !deliverable) {
        Commit(ctx, std::move(change));
        return;
    }
    if (auto reply = ParseSmsReply(m.msgText)) {
        DeliverReply(ctx, *reply, ReplyChannel::Sms, std::move(change));
    } else {
        Commit(ctx, std::move(change));
        RefuseUnnumberedReply(ctx, m.msgText, ReplyChannel::Sms);
    }
}

// The Fetion history's place: its last entry, written with what is taken up.
void keepFetionPlace(RelayContext& ctx, const std::string& entry, store::JournalChange& change) {
    ctx.state.fetionLastEntry = entry;
    change.meta["fetionLastEntry"] = entry;
}

// The clock on an entry's header line.
std::optional<int> entryClock(const FetionEntry& entry) {
    return ClockSeconds(text::trim(entry.header.substr(0, entry.header.find('\r'))));
}

// An entry appended to the history, or (shownAgain) one a window found anew shows.
void takeUpFetionEntry(RelayContext& ctx, const std::string& entryText, bool shownAgain = false) {
    store::JournalChange change;
    keepFetionPlace(ctx, entryText, change);
    auto entry = CutFetionEntry(entryText);
    // A reopened window may show entries taken up from the window before.
    if (!entry || (shownAgain && ctx.state.fetionEntryTaken(entryText))) {
        Commit(ctx, std::move(change));
        return;
    }
    ctx.state.takeFetionEntry(entryText);
    change.fetionEntries[entryText] = JournalTimeOf(ctx.host.now());
    if (!IsOwnerFetionHeader(entry->header, ctx.watch.settings.fetionremote,
                             ctx.watch.settings.fetionlocal)) {
        Commit(ctx, std::move(change));
        return;
    }
    if (auto reply = ParseFetionReply(entry->body)) {
        DeliverReply(ctx, *reply, ReplyChannel::Fetion, std::move(change));
    } else {
        Commit(ctx, std::move(change));
        RefuseUnnumberedReply(ctx, entry->body, ReplyChannel::Fetion);
    }
}

// An entry of a window's first history within ten minutes of now by its header's
// clock (an entry without a readable clock is not: it may be old).
bool recentFetionEntry(RelayContext& ctx, const FetionEntry& entry) {
    auto clock = entryClock(entry);
    auto now = ClockAt(ctx.host, ctx.host.now());
    if (!clock || !now) return false;
    constexpr int kDay = 24 * 60 * 60;
    const int apart = ((*now - *clock) % kDay + kDay) % kDay;
    return apart <= kFetionHistoryGrace || apart >= kDay - kFetionHistoryGrace;
}

// The date part of the host's general date and time.
std::string dayOf(RelayContext& ctx, TimePoint t) {
    std::string s = ctx.host.generalDateTime(t);
    const auto space = s.rfind(' ');
    return space == std::string::npos ? std::string() : s.substr(0, space);
}

// Whether an entry's clock lies today from when the program was last known to run (or
// started) to now: its number names a chat of today's. Before midnight the numbers
// were another day's, and an entry without a clock tells nothing.
bool entrySinceStart(RelayContext& ctx, const FetionEntry& entry) {
    const TimePoint now = ctx.host.now();
    const TimePoint since = ctx.state.historiesSince;
    const auto clock = entryClock(entry);
    const auto nowClock = ClockAt(ctx.host, now);
    if (!clock || !nowClock || since == TimePoint{} || since > now) return false;
    if (now - since >= kAnchorFresh) return false;
    const auto sinceClock = dayOf(ctx, since) == dayOf(ctx, now) ? ClockAt(ctx.host, since) : 0;
    if (!sinceClock) return false;
    return *sinceClock <= *clock && *clock <= *nowClock + kClockSlack;
}

// An entry a window found anew shows, not known where the history was left: one taken
// before is not taken again; one of the phone's written lately is taken up; an older
// one of the phone's may be of another day, when its number named another chat: it is
// refused, once, never dropped unsaid. Other entries older than that are history.
void takeUpShownFetionEntry(RelayContext& ctx, const std::string& entryText) {
    auto entry = CutFetionEntry(entryText);
    if (!entry) return;
    if (recentFetionEntry(ctx, *entry) || entrySinceStart(ctx, *entry)) {
        takeUpFetionEntry(ctx, entryText, true);
        return;
    }
    if (!IsOwnerFetionHeader(entry->header, ctx.watch.settings.fetionremote,
                             ctx.watch.settings.fetionlocal) ||
        ctx.state.fetionEntryTaken(entryText)) {
        return;
    }
    ctx.state.takeFetionEntry(entryText);
    store::JournalChange change;
    change.fetionEntries[entryText] = JournalTimeOf(ctx.host.now());
    if (auto reply = ParseFetionReply(entry->body)) {
        std::string when = "时间不明";
        if (const auto clock = entryClock(*entry)) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", *clock / 3600, *clock / 60 % 60,
                          *clock % 60);
            when = buffer;
        }
        RefuseUndatedReply(ctx, *reply, when, ReplyChannel::Fetion, std::move(change));
    } else {
        Commit(ctx, std::move(change));
        RefuseUnnumberedReply(ctx, entry->body, ReplyChannel::Fetion);
    }
}

// ReadSmsReplies with the count of the page taken at this tick, if one was.
void readSmsReplies(RelayContext& ctx, std::size_t smsIndex, const TickCount& taken) {
    auto& model = ctx.watch.model;
    if (smsIndex >= model.smsWindows.size()) return;
    auto doc = winaccess::SmsHistoryPage(ctx.watch, model.smsWindows[smsIndex]);
    if (!doc) return;
    const bool counted = ctx.state.windowSignals;
    model.smsWindows[smsIndex].changed = false;
    const std::optional<long> count = counted ? CountOnce(doc, taken) : std::nullopt;
    if (counted && model.smsWindows[smsIndex].pageMark.sameCount(doc, count)) return;
    SmsRecord& record = ctx.state.smsFor(model.smsWindows[smsIndex].window);
    bool anchored = false;
    auto reading = ReadPageSince(
        doc, model.smsWindows[smsIndex].pageMark, record.lastMessage.msgId,
        [&ctx](const platform::HtmlDocument& page) { return NewestSmsMessage(page, ctx.host); },
        [&ctx, &record, &anchored](PageMessage newest, bool withDate,
                                   const HtmlNodePtr& lastElement) {
            SmsReading r = newSmsMessages(ctx, std::move(newest), withDate, record, lastElement);
            anchored = r.anchored;
            return std::move(r.fresh);
        },
        count);
    if (!reading) return;
    // Taken up through another window.
    if (reading->newest && reading->fresh.empty()) record.lastMessage = *reading->newest;
    // Delivering may wait, so the window is looked for each time. Read on from a known
    // place, replies go out (after a restart already in its first tick); with none, only
    // those that came since the start and after the first tick.
    for (const PageMessage& fresh : reading->fresh) {
        if (smsIndex >= model.smsWindows.size()) return;
        const bool deliverable = anchored ? !ctx.startupPass || ctx.state.resumed
                                          : !ctx.startupPass && sinceStart(ctx, fresh.message);
        takeUpSmsMessage(ctx, record, fresh.message, deliverable);
    }
    if (smsIndex >= model.smsWindows.size()) return;
    model.smsWindows[smsIndex].pageMark = std::move(reading->mark);
}

}  // namespace

void ReadAllSmsReplies(RelayContext& ctx) {
    ctx.state.dropGoneSmsWindows(ctx.watch.model);
    if (RepliesHeldForJournal(ctx)) return;
    auto& smsWindows = ctx.watch.model.smsWindows;
    for (std::size_t j = 0; j < smsWindows.size(); ++j) {
        const winaccess::SmsWindow& s = smsWindows[j];
        TickCount taken;
        if (ctx.state.windowSignals && !s.changed &&
            QuietAtGlance(ctx.watch.desktop, s.historyPane, s.pageMark,
                          ctx.state.ticks + static_cast<long>(j), taken)) {
            continue;
        }
        readSmsReplies(ctx, j, taken);
    }
}

void ReadSmsReplies(RelayContext& ctx, std::size_t smsIndex) { readSmsReplies(ctx, smsIndex, {}); }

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
        // opens it): its recent entries are read, unless taken up before. One still
        // open across a restart is read on from the entry the journal kept.
        state.fetionWindowRead = model.fetionChatWindow;
        // Its length before its text: text added in between is read at the next tick.
        state.fetionLengthBox = model.fetionHistoryBox;
        state.fetionLength = ctx.watch.desktop.textLength(model.fetionHistoryBox);
        state.fetionHistoryText =
            winaccess::GetControlText(ctx.watch.desktop, model.fetionHistoryBox);
        const std::vector<std::string> entries =
            SplitFetionEntries(state.fetionHistoryText, accounts);
        const bool anchored = std::exchange(state.fetionAnchored, false);
        std::optional<std::size_t> place;  // the entry the journal kept
        if (anchored && !state.fetionLastEntry.empty()) {
            for (std::size_t i = entries.size(); i-- > 0;) {
                if (entries[i] == state.fetionLastEntry) {
                    place = i;
                    break;
                }
            }
        }
        if (place) {
            for (std::size_t i = *place + 1; i < entries.size(); ++i) {
                takeUpFetionEntry(ctx, entries[i]);
            }
        } else if (anchored || !ctx.startupPass) {
            for (const std::string& entry : entries) takeUpShownFetionEntry(ctx, entry);
        }
        if (!entries.empty() && state.fetionLastEntry != entries.back()) {
            store::JournalChange change;
            keepFetionPlace(ctx, entries.back(), change);
            Commit(ctx, std::move(change));
        }
    }
    // The box's own length first: a long history is read only when it has grown.
    if (state.fetionLengthBox != model.fetionHistoryBox) {
        state.fetionLengthBox = model.fetionHistoryBox;
        state.fetionLength = -1;
    }
    const int reported = ctx.watch.desktop.textLength(model.fetionHistoryBox);
    if (reported < 0) return;                    // Fetion does not answer: read later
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
    const std::vector<std::string> entries = SplitFetionEntries(newText, accounts);
    if (ctx.startupPass) {
        if (!entries.empty()) {
            store::JournalChange change;
            keepFetionPlace(ctx, entries.back(), change);
            Commit(ctx, std::move(change));
        }
        return;
    }
    // Entries that arrived together are judged one by one.
    for (const std::string& entry : entries) takeUpFetionEntry(ctx, entry);
}

}  // namespace pelmo::relay
