#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "relay/RelayContext.h"

namespace pelmo::relay {

// How long an answer to the owner waits for its channel before it is given up.
inline constexpr std::chrono::minutes kOwnerAnswerLifetime{30};
// Characters of the refused reply the answer repeats.
inline constexpr std::size_t kAnswerQuoteLength = 20;

// "Pelmo：回复未送出（<why>）：<the reply's start>", or with mayHaveGone "回复可能未送出":
// one line, the reply cut to a few characters, so it fits one SMS.
std::string OwnerAnswerText(std::string_view why, std::string_view replyText,
                            bool mayHaveGone = false);

// A reply from the phone that was not typed into its chat: unless the replynotice
// setting is off, the owner gets one short answer through the channel the reply came
// by, at the next forwarding step. The answer is journaled with the change given
// (written by the caller with the reply's own rows), or on its own without one, so a
// restart still owes it.
void AnswerRefusedReply(RelayContext& ctx, ReplyChannel from, std::string_view why,
                        std::string_view replyText, bool mayHaveGone = false,
                        store::JournalChange* change = nullptr);

// The forwarding step's last part: the answers waiting go out, each through its
// channel. An answer a channel did not take waits for the next step, unless that
// channel is the chosen one and held up (blocked), or it has waited too long (said in
// the status box). An answer's row goes from the journal as it is written into the
// box: once it may have gone, it is not sent again.
void SendOwnerAnswers(RelayContext& ctx, bool chosenChannelBlocked);

// The answers a journal still owes, taken up at start: they wait their full time
// from the start.
void TakeUpOwnerAnswers(RelayContext& ctx, const std::vector<store::JournalAnswer>& answers);

}  // namespace pelmo::relay
