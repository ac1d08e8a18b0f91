#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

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
// by, at the next forwarding step.
void AnswerRefusedReply(RelayContext& ctx, ReplyChannel from, std::string_view why,
                        std::string_view replyText, bool mayHaveGone = false);

// The forwarding step's last part: the answers waiting go out, each through its
// channel. An answer a channel did not take waits for the next step, unless that
// channel is the chosen one and held up (blocked), or it has waited too long.
void SendOwnerAnswers(RelayContext& ctx, bool chosenChannelBlocked);

}  // namespace pelmo::relay
