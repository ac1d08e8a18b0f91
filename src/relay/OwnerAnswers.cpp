#include "relay/OwnerAnswers.h"

#include <string>

#include "platform/Text.h"
#include "relay/ChannelSend.h"
#include "relay/Forwarding.h"
#include "relay/Recording.h"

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

namespace {

std::string_view channelName(ReplyChannel c) {
    return c == ReplyChannel::Fetion ? "fetion" : "sms";
}

store::JournalAnswer answerRow(const OwnerAnswer& a) {
    return {a.journalId, std::string(channelName(a.channel)), a.text, JournalTimeOf(a.queuedAt)};
}

// The answer's row goes (sent, given up) or comes back (not taken after all).
void keepRow(RelayContext& ctx, const OwnerAnswer& a, bool kept) {
    store::JournalChange change;
    change.answers[a.journalId] = kept ? std::optional(answerRow(a)) : std::nullopt;
    Commit(ctx, std::move(change));
}

}  // namespace

void AnswerRefusedReply(RelayContext& ctx, ReplyChannel from, std::string_view why,
                        std::string_view replyText, bool mayHaveGone,
                        store::JournalChange* change) {
    if (ctx.watch.settings.replynotice != 1) return;
    OwnerAnswer& a = ctx.state.ownerAnswers.emplace_back(OwnerAnswer{
        from, OwnerAnswerText(why, replyText, mayHaveGone), ctx.host.now(), NewAnswerId(ctx)});
    if (change) {
        change->answers[a.journalId] = answerRow(a);
    } else {
        keepRow(ctx, a, true);
    }
}

void TakeUpOwnerAnswers(RelayContext& ctx, const std::vector<store::JournalAnswer>& answers) {
    for (const store::JournalAnswer& row : answers) {
        ctx.state.ownerAnswers.push_back(
            {row.channel == "fetion" ? ReplyChannel::Fetion : ReplyChannel::Sms, row.text,
             ctx.host.now(), row.id});
    }
}

void SendOwnerAnswers(RelayContext& ctx, bool chosenChannelBlocked) {
    auto& answers = ctx.state.ownerAnswers;
    if (answers.empty()) return;
    if (ctx.watch.settings.replynotice != 1) {
        for (const OwnerAnswer& a : answers) keepRow(ctx, a, false);
        answers.clear();
        return;
    }
    const auto now = ctx.host.now();
    std::erase_if(answers, [&](const OwnerAnswer& a) {
        if (now - a.queuedAt <= kOwnerAnswerLifetime) return false;
        ctx.watch.showStatus("给手机的回复通知等待" + std::to_string(kOwnerAnswerLifetime.count()) +
                             "分钟仍未发出，已放弃：" + a.text);
        keepRow(ctx, a, false);
        return true;
    });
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
        bool written = false;
        const BeforeWriting record = [&] {
            written = true;
            keepRow(ctx, a, false);
        };
        const SendOutcome out =
            bySms ? SendBySms(ctx, a.text, record) : SendByFetion(ctx, a.text, record);
        if (out.result != SendOutcome::Result::NotTaken) return true;
        if (written) keepRow(ctx, a, true);
        down = true;
        return false;
    });
}

}  // namespace pelmo::relay
