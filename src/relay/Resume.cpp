/*
 * Rebuilds the relay's in-memory state from the journal's contents at start, and marks the journal
 * as in use by a running program. Resume records the run's start time and, for a journal that
 * already existed, takes up in turn the run's read mark, the customers' anchors, the numbers
 * handed out, the waiting messages with any send left in flight, the open replies and the
 * positions reached in the SMS and Fetion histories. recordFor creates a chat record the first
 * time a number is met and seeds it from the anchor of that customer. Anchors are therefore loaded
 * before numbers, messages or replies. Every meta change and every send deletion goes into one
 * JournalChange, which is committed last.
 */
#include "relay/Resume.h"

#include <charconv>
#include <map>
#include <string>

#include "relay/OwnerAnswers.h"
#include "relay/Recording.h"
#include "relay/ReplyDelivery.h"

namespace pelmo::relay {
namespace {

// A key the journal does not hold gives an empty string, which callers treat as unset.
std::string metaValue(const store::JournalContents& c, const std::string& key) {
    auto it = c.meta.find(key);
    return it == c.meta.end() ? std::string() : it->second;
}

// A failed parse leaves n at 0, so empty or non-numeric text gives 0. Trailing text after the
// digits is ignored: "12ab" gives 12.
long long number(const std::string& text) {
    long long n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// The record of a number the journal names, made when missing.
ChatRecord& recordFor(RelayContext& ctx, std::int32_t number, const std::string& customer) {
    RelayState& state = ctx.state;
    // try_emplace leaves an existing record untouched, so only a newly made record is filled in
    // and seeded from its customer's anchor.
    auto [it, made] = state.chats.try_emplace(number);
    ChatRecord& r = it->second;
    if (made) {
        r.number = number;
        r.customerName = customer;
        r.numberRecorded = true;
        if (auto a = state.anchors.find(customer); a != state.anchors.end()) {
            r.lastMessage = a->second.message;
            r.lastTakenAt = a->second.takenAt;
        }
    }
    return r;
}

}  // namespace

Resumed Resume(RelayContext& ctx, const store::JournalContents& c, bool existed) {
    RelayState& state = ctx.state;
    auto& model = ctx.watch.model;
    Resumed resumed;
    state.runStartedAt = ctx.host.now();
    // The histories are read from the run's start unless a recent read mark below moves this
    // earlier.
    state.historiesSince = state.runStartedAt;
    state.resumed = existed;
    state.pagesCaughtUp = false;
    store::JournalChange start;
    start.meta["running"] = "1";
    start.meta["startedAt"] = std::to_string(JournalTimeOf(state.runStartedAt));
    // For a new journal, the read mark equals the start time, so nothing in the histories before
    // this run is taken up.
    if (!existed) {
        // Nothing before the first start is owed.
        start.meta["readAt"] = start.meta["startedAt"];
        Commit(ctx, std::move(start));
        return resumed;
    }

    state.numberDay = metaValue(c, "numberDay");
    // What came on pages nothing is known of since a little before the last run that
    // read them last wrote is new: the gap between its last write and its end is
    // covered. A journal of a version before that mark gives the last write's time.
    const std::string readAt =
        c.meta.contains("readAt") ? metaValue(c, "readAt") : metaValue(c, "aliveAt");
    // For a journal that has no readAt, the aliveAt value is written back as readAt, so the next
    // start finds the mark under its own key.
    if (!c.meta.contains("readAt") && !readAt.empty()) start.meta["readAt"] = readAt;
    const TimePoint read = TimeOfJournal(number(readAt));
    if (read != TimePoint{} && state.runStartedAt - read < kAnchorFresh) {
        // Starting kAliveMargin early covers the crashed run's last unwritten stretch; a read mark
        // at 10:00:00 gives 09:58:30.
        state.resumeFrom = read - kAliveMargin;
        state.historiesSince = state.resumeFrom;
    }
    for (const store::JournalAnchor& a : c.anchors) {
        winaccess::ChatMessage m{a.sender, a.sentAt, a.text, a.msgId};
        // Anchors go in before the number loop, because recordFor copies a customer's anchor into
        // each record it makes.
        state.anchors[a.customer] = {std::move(m), TimeOfJournal(a.takenAt), {}};
    }
    for (const store::JournalNumber& n : c.numbers) {
        model.givenNumbers[n.number] = n.customer;
        recordFor(ctx, n.number, n.customer).usedAt = TimeOfJournal(n.usedAt);
    }

    // The queue, oldest first; a send in flight carried the first of its chat's texts.
    std::map<std::int64_t, const store::JournalSend*> sends;
    // The sends are indexed by id, so each waiting message can find the send it names.
    for (const store::JournalSend& s : c.sends) sends[s.id] = &s;
    for (const store::JournalMessage& m : c.waiting) {
        ChatRecord& r = recordFor(ctx, m.number, m.customer);
        r.pendingText += m.text;
        r.pendingIds.push_back(m.id);
        state.openMessages[m.id] = m;
        ++resumed.queued;
        const TimePoint taken = TimeOfJournal(m.takenAt);
        // A message is late when it was taken more than kLateQueue before this start; oldestLate
        // keeps the earliest such time.
        if (taken != TimePoint{} && state.runStartedAt - taken > kLateQueue) {
            if (resumed.late == 0 || taken < resumed.oldestLate) resumed.oldestLate = taken;
            ++resumed.late;
        }
        auto send = sends.find(m.sendId);
        // Only a message still in the Sending state whose send is in the journal makes its chat's
        // send unsure. The first such message sets the UnsureSend, and each later one in the same
        // chat adds its id.
        if (m.state != store::MessageState::Sending || send == sends.end()) continue;
        if (!r.unsureSend) {
            r.unsureSend = UnsureSend{*send->second, {}, 0};
            ++resumed.unsureSends;
        }
        r.unsureSend->ids.push_back(m.id);
    }
    // Sends whose messages have all settled are done with.
    for (const store::JournalSend& s : c.sends) {
        bool carried = false;
        for (const auto& [number, r] : state.chats) {
            carried = carried || (r.unsureSend && r.unsureSend->send.id == s.id);
        }
        // A send that no chat carries as unsure is erased from the journal by a nullopt entry in
        // the change.
        if (!carried) start.sends[s.id] = std::nullopt;
    }

    for (const store::JournalReply& reply : c.openReplies) {
        ChatRecord& r = recordFor(ctx, reply.number, reply.customer);
        state.openReplies[reply.id] = reply;
        // A Typed reply is awaited again for kReplyConfirmTicks; a reply in any other state may or
        // may not have been typed and is counted as unsure.
        if (reply.state == store::ReplyState::Typed) {
            r.awaitedReplies.push_back({reply.text, kReplyConfirmTicks, reply.id});
        } else {
            r.unsureReplies.push_back(reply);
            ++resumed.unsureReplies;
        }
    }

    state.smsHistoryLast = {metaValue(c, "smsLastSender"), metaValue(c, "smsLastSentAt"),
                            metaValue(c, "smsLastText"), metaValue(c, "smsLastId")};
    state.smsHistoryLastAt = TimeOfJournal(number(metaValue(c, "smsLastAt")));
    for (const std::string& entry : c.fetionEntries) state.takeFetionEntry(entry);
    state.fetionLastEntry = metaValue(c, "fetionLastEntry");
    // Fetion reading counts as anchored only when a last entry was stored.
    state.fetionAnchored = !state.fetionLastEntry.empty();
    TakeUpOwnerAnswers(ctx, c.answers);
    // The change is committed after TakeUpOwnerAnswers has run, and it carries the running mark,
    // the read mark and the send deletions.
    Commit(ctx, std::move(start));
    return resumed;
}

}  // namespace pelmo::relay
