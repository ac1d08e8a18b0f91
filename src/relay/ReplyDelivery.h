#pragma once

#include <string_view>

#include "relay/RelayContext.h"
#include "relay/ReplyParsing.h"
#include "store/RelayJournal.h"

namespace pelmo::relay {

// Relay ticks within which a typed reply must show on its chat's page.
inline constexpr int kReplyConfirmTicks = 6;

// Types a reply from the phone (that came by channel from) into the chat window with
// the number it names, sends it and counts it. The reply is dropped with a status line
// and an answer to the owner when no open chat has that number, or when that chat's
// window is no longer the customer's (gone, or its title no longer gives the
// customer's name). Waits (bounded) for a text sent into the same input box before to
// be taken. The reply is then awaited on the chat's page. The journal gets the reply,
// with change (where its history stands), before it is typed, and again once typed.
void DeliverReply(RelayContext& ctx, const Reply& reply, ReplyChannel from,
                  store::JournalChange change = {});

// Types a reply taken before a restart, which the chat page did not show, into its
// chat's window (the one it was meant for, still open and read since the start).
void TypeReply(RelayContext& ctx, winaccess::ChatWindow& chat, store::JournalReply reply);

// Types the replies held while the journal could not write (RelayState::heldReplies),
// now that it can: each into its chat if that is still its customer's, else refused
// with a status line and an answer to the phone.
void TypeHeldReplies(RelayContext& ctx);

// A text from the owner's phone that follows no reply convention: a status line and
// an answer to the owner.
void RefuseUnnumberedReply(RelayContext& ctx, std::string_view text, ReplyChannel from);

// A reply found written at `when`, too long ago to know that its number still names
// the chat it was meant for (numbers belong to a day, and the time carries no date):
// not typed; a status line, its row with the reason (in change) and an answer.
void RefuseUndatedReply(RelayContext& ctx, const Reply& reply, std::string_view when,
                        ReplyChannel from, store::JournalChange change);

}  // namespace pelmo::relay
