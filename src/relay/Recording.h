#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "relay/RelayContext.h"
#include "store/RelayJournal.h"

// How the relay writes what it does into its journal: the rows for its records, and
// the one way a change is written.
namespace pelmo::relay {

store::JournalTime JournalTimeOf(TimePoint t);
TimePoint TimeOfJournal(store::JournalTime t);
// Today's date as the journal keeps it, "YYYY-MM-DD".
std::string JournalDay(RelayContext& ctx);
// A new id for a row: the journal's, or counted in memory when there is none.
std::int64_t NewMessageId(RelayContext& ctx);
std::int64_t NewReplyId(RelayContext& ctx);
std::int64_t NewSendId(RelayContext& ctx);
std::int64_t NewAnswerId(RelayContext& ctx);

// The row of a customer's anchor, and of a chat's number for the day.
store::JournalAnchor AnchorRow(const std::string& customer, const Anchor& anchor);
store::JournalNumber NumberRow(RelayContext& ctx, const ChatRecord& r);

// The last message taken up from a customer's page: kept in the record and as the
// customer's anchor, and written into the change.
void TakeAnchor(RelayContext& ctx, ChatRecord& r, const winaccess::ChatMessage& m,
                store::JournalChange& change);

// A customer message taken up: a row in the state given, kept open while queued.
std::int64_t RecordMessage(RelayContext& ctx, const ChatRecord& r, const winaccess::ChatMessage& m,
                           store::MessageState state, std::string_view note,
                           store::JournalChange& change);
// Open messages of the record moved to a state (settled ones are let go).
void SetMessages(RelayContext& ctx, const std::vector<std::int64_t>& ids, store::MessageState state,
                 std::string_view channel, std::string_view note, store::JournalChange& change,
                 std::int64_t sendId = 0);
// An open reply moved to a state (settled ones are let go).
void SetReply(RelayContext& ctx, std::int64_t id, store::ReplyState state, std::string_view note,
              store::JournalChange& change);

// Writes the change (with any not written before) in one transaction. A journal that
// cannot be written is told in the status box once (until a write succeeds again);
// the relay goes on in memory and the change goes with the next write.
void Commit(RelayContext& ctx, store::JournalChange change);
// Writes only that the program runs now (once a minute, so a crash is placed in time).
void Heartbeat(RelayContext& ctx);

}  // namespace pelmo::relay
