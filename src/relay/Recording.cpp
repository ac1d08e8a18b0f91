#include "relay/Recording.h"

#include <chrono>
#include <utility>

#include "platform/ClockValues.h"
#include "relay/MessageExtraction.h"
#include "relay/PageReading.h"
#include "store/SqliteFile.h"

namespace pelmo::relay {

store::JournalTime JournalTimeOf(TimePoint t) {
    if (t == TimePoint{}) return 0;
    return platform::millisecondsOf(t);
}

TimePoint TimeOfJournal(store::JournalTime t) { return store::JournalTimePoint(t); }

std::string JournalDay(RelayContext& ctx) {
    return store::DateText(ctx.host.localDate(ctx.host.now()));
}

std::int64_t NewMessageId(RelayContext& ctx) {
    return ctx.state.journal ? ctx.state.journal->newMessageId() : ctx.state.nextLocalId++;
}

std::int64_t NewReplyId(RelayContext& ctx) {
    return ctx.state.journal ? ctx.state.journal->newReplyId() : ctx.state.nextLocalId++;
}

std::int64_t NewSendId(RelayContext& ctx) {
    return ctx.state.journal ? ctx.state.journal->newSendId() : ctx.state.nextLocalId++;
}

std::int64_t NewAnswerId(RelayContext& ctx) {
    return ctx.state.journal ? ctx.state.journal->newAnswerId() : ctx.state.nextLocalId++;
}

store::JournalAnchor AnchorRow(const std::string& customer, const Anchor& anchor) {
    const winaccess::ChatMessage& m = anchor.message;
    return {customer, m.msgId, m.sender, m.sentAt, m.msgText, JournalTimeOf(anchor.takenAt)};
}

store::JournalNumber NumberRow(RelayContext& ctx, const ChatRecord& r) {
    return {r.number, r.customerName,
            ctx.state.numberDay.empty() ? JournalDay(ctx) : ctx.state.numberDay,
            JournalTimeOf(r.usedAt)};
}

void TakeAnchor(RelayContext& ctx, ChatRecord& r, const winaccess::ChatMessage& m,
                store::JournalChange& change) {
    const TimePoint now = ctx.host.now();
    const auto clock = ClockSeconds(m.sentAt);
    if (!clock || clock != ClockSeconds(r.lastMessage.sentAt)) {
        r.lastSecond.clear();
    } else if (r.lastSecond.empty()) {
        r.lastSecond.push_back(r.lastMessage);  // known from the journal alone
    }
    if (!r.lastSecond.empty() && SameMessage(m, r.lastSecond.back())) {
        r.lastSecond.pop_back();  // the same one, taken again
    }
    r.lastSecond.push_back(m);
    r.lastMessage = m;
    r.lastTakenAt = now;
    Anchor& anchor = ctx.state.anchors[r.customerName];
    anchor = {m, now, r.lastSecond};
    change.anchors[r.customerName] = AnchorRow(r.customerName, anchor);
}

std::int64_t RecordMessage(RelayContext& ctx, const ChatRecord& r, const winaccess::ChatMessage& m,
                           store::MessageState state, std::string_view note,
                           store::JournalChange& change) {
    store::JournalMessage row;
    row.id = NewMessageId(ctx);
    row.day = JournalDay(ctx);
    row.number = r.number;
    row.customer = r.customerName;
    row.msgId = m.msgId;
    row.sentAt = m.sentAt;
    row.text = m.msgText;
    row.takenAt = JournalTimeOf(ctx.host.now());
    row.state = state;
    row.note = std::string(note);
    change.messages[row.id] = row;
    if (state == store::MessageState::Queued) ctx.state.openMessages[row.id] = row;
    return row.id;
}

void SetMessages(RelayContext& ctx, const std::vector<std::int64_t>& ids, store::MessageState state,
                 std::string_view channel, std::string_view note, store::JournalChange& change,
                 std::int64_t sendId) {
    const bool settled =
        state != store::MessageState::Queued && state != store::MessageState::Sending;
    for (std::int64_t id : ids) {
        auto it = ctx.state.openMessages.find(id);
        if (it == ctx.state.openMessages.end()) continue;
        store::JournalMessage& row = it->second;
        row.state = state;
        row.note = std::string(note);
        row.sendId = sendId;
        if (state == store::MessageState::Forwarded) {
            row.channel = std::string(channel);
            row.forwardedAt = JournalTimeOf(ctx.host.now());
        }
        change.messages[id] = row;
        if (settled) ctx.state.openMessages.erase(it);
    }
}

void SetReply(RelayContext& ctx, std::int64_t id, store::ReplyState state, std::string_view note,
              store::JournalChange& change) {
    auto it = ctx.state.openReplies.find(id);
    if (it == ctx.state.openReplies.end()) return;
    store::JournalReply& row = it->second;
    row.state = state;
    if (!note.empty()) row.note = std::string(note);
    const store::JournalTime now = JournalTimeOf(ctx.host.now());
    if (state == store::ReplyState::Typed) row.typedAt = now;
    if (state == store::ReplyState::Seen) row.seenAt = now;
    change.replies[id] = row;
    if (state != store::ReplyState::Taken && state != store::ReplyState::Typed) {
        ctx.state.openReplies.erase(it);
    }
}

void Heartbeat(RelayContext& ctx) {
    store::JournalChange change;
    change.meta["aliveAt"] = "";
    Commit(ctx, std::move(change));
}

void Commit(RelayContext& ctx, store::JournalChange change) {
    RelayState& state = ctx.state;
    if (!state.journal || change.empty()) return;
    // Every write says the program was running then, and, once its pages were all
    // read, that they were read up to then: a restart after a crash takes what came on
    // pages it knows nothing of from about there.
    const std::string now = std::to_string(JournalTimeOf(ctx.host.now()));
    change.meta["aliveAt"] = now;
    if (state.pagesCaughtUp) change.meta["readAt"] = now;
    const store::StoreResult written = state.journal->write(std::move(change));
    if (written) {
        state.journalError.reset();
        return;
    }
    if (state.journalError == written.error()) return;
    state.journalError = written.error();
    ctx.watch.showStatus("消息记录写入失败(" + written.error()->text() +
                         ")，Pelmo照常转发，稍后再试；写入恢复前退出会丢失未转发的消息。");
}

}  // namespace pelmo::relay
