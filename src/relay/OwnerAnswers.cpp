#include "relay/OwnerAnswers.h"

#include <string>

#include "platform/Text.h"
#include "relay/ChannelSend.h"
#include "relay/Forwarding.h"

namespace pelmo::relay {
namespace text = platform::text;

std::string OwnerAnswerText(std::string_view why, std::string_view replyText, bool mayHaveGone) {
    const std::string flat = text::collapseWhiteSpace(replyText);
    std::string quote = text::utf16Left(flat, kAnswerQuoteLength);
    if (quote.size() < flat.size()) quote += "…";
    std::string out = mayHaveGone ? "Pelmo：回复可能未送出（" : "Pelmo：回复未送出（";
    out += why;
    out += "）：";
    out += quote;
    return out;
}

void AnswerRefusedReply(RelayContext& ctx, ReplyChannel from, std::string_view why,
                        std::string_view replyText, bool mayHaveGone) {
    if (ctx.watch.settings.replynotice != 1) return;
    ctx.state.ownerAnswers.push_back(
        {from, OwnerAnswerText(why, replyText, mayHaveGone), ctx.host.now()});
}

void SendOwnerAnswers(RelayContext& ctx, bool chosenChannelBlocked) {
    auto& answers = ctx.state.ownerAnswers;
    if (answers.empty()) return;
    if (ctx.watch.settings.replynotice != 1) {
        answers.clear();
        return;
    }
    const auto now = ctx.host.now();
    std::erase_if(answers,
                  [now](const OwnerAnswer& a) { return now - a.queuedAt > kOwnerAnswerLifetime; });
    const store::Channel chosen = ctx.watch.settings.channel();
    // A channel that did not take one answer is not tried again in this step.
    bool smsDown = chosenChannelBlocked && chosen == store::Channel::Sms;
    bool fetionDown = chosenChannelBlocked && chosen == store::Channel::Fetion;
    std::erase_if(answers, [&](const OwnerAnswer& a) {
        const bool bySms = a.channel == ReplyChannel::Sms;
        bool& down = bySms ? smsDown : fetionDown;
        if (down) return false;
        if (bySms && ctx.watch.model.smsWindows.empty() && !OpenSmsWindow(ctx)) {
            down = true;
            return false;
        }
        const SendOutcome out = bySms ? SendBySms(ctx, a.text) : SendByFetion(ctx, a.text);
        if (out.result != SendOutcome::Result::NotTaken) return true;
        down = true;
        return false;
    });
}

}  // namespace pelmo::relay
