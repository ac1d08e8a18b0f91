#include "relay/ReplyIntake.h"

#include <string>
#include <utility>

#include "platform/Text.h"
#include "relay/MessageExtraction.h"
#include "relay/ReplyDelivery.h"
#include "relay/ReplyParsing.h"
#include "winaccess/Controls.h"
#include "winaccess/PageAccess.h"

namespace pelmo::relay {
namespace text = platform::text;
using platform::HtmlNodePtr;

namespace {

// The newest message of an SMS history page: the "content" container, and when it
// holds no message element the table inside "History" (time without a date).
// nullopt when the page cannot be read or holds no message.
std::optional<winaccess::ChatMessage> newestSmsMessage(const platform::HtmlDocument& doc,
                                                       platform::Host& host) {
    HtmlNodePtr content = doc.getElementById("content");
    if (!content) return std::nullopt;
    HtmlNodePtr start = content->lastChild();
    if (!start) return std::nullopt;
    MessageElementSearch found = SearchLastMessageElement(start);
    if (found.failed) return std::nullopt;
    bool withDate = true;
    if (!found.element) {
        HtmlNodePtr history = doc.getElementById("History");
        if (!history) return std::nullopt;
        auto hasChildren = history->hasChildNodes();
        if (!hasChildren || !*hasChildren) return std::nullopt;
        HtmlNodePtr node = history->lastChild();
        for (int depth = 0; depth < 2 && node; ++depth) node = node->lastChild();
        if (!node) return std::nullopt;
        found = SearchLastMessageElement(node);
        if (!found.element) return std::nullopt;
        withDate = false;
    }
    winaccess::ChatMessage m;
    if (!ParseMessageElement(*found.element, withDate, host, m)) return std::nullopt;
    return m;
}

void takeUpFetionEntry(RelayContext& ctx, std::string_view entryText) {
    auto entry = CutFetionEntry(entryText);
    if (!entry) return;
    if (!IsOwnerFetionHeader(entry->header, ctx.watch.settings.fetionremote)) return;
    ctx.counters.countReply();
    if (auto reply = ParseFetionReply(entry->body)) DeliverReply(ctx, *reply);
}

}  // namespace

void RelayTick(RelayContext& ctx, bool monitoringOn) {
    if (monitoringOn) {
        ReadAllChats(ctx);
        ReadAllSmsReplies(ctx);
        ReadFetionReplies(ctx);
    }
    ctx.startupPass = false;
}

void ReadAllSmsReplies(RelayContext& ctx) {
    for (std::size_t j = 0; j < ctx.watch.model.smsWindows.size(); ++j) ReadSmsReplies(ctx, j);
}

void ReadSmsReplies(RelayContext& ctx, std::size_t smsIndex) {
    auto& smsWindows = ctx.watch.model.smsWindows;
    if (smsIndex >= smsWindows.size()) return;
    auto doc = winaccess::GetHtmlDocument(ctx.watch.desktop, smsWindows[smsIndex].historyPane);
    if (!doc) return;
    auto m = newestSmsMessage(*doc, ctx.host);
    if (!m) return;
    winaccess::SmsWindow& s = smsWindows[smsIndex];
    if (m->msgId == s.lastMessage.msgId) return;

    // Every new history message counts, whoever wrote it.
    ctx.counters.countReply();
    s.lastMessage = *m;
    ctx.watch.showstatus(m->sender + "(" + m->sentAt + ")说:" + m->msgText);
    if (ctx.startupPass) return;
    if (!IsOwnerSmsSender(m->sender, ctx.watch.settings.phonenumber)) return;
    if (auto reply = ParseSmsReply(m->msgText)) DeliverReply(ctx, *reply);
}

void ReadFetionReplies(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    if (model.fetionChatWindow == platform::kNoWindow ||
        model.fetionHistoryBox == platform::kNoWindow) {
        return;
    }
    std::string t = winaccess::GetControlText(ctx.watch.desktop, model.fetionHistoryBox);
    const std::size_t length = text::utf16Length(t);
    const std::size_t seen = text::utf16Length(model.fetionHistoryText);
    if (length <= seen) return;
    std::string newText = text::utf16Right(t, length - seen);
    model.fetionHistoryText = std::move(t);
    if (ctx.startupPass) return;
    // Entries that arrived together are judged one by one.
    for (const std::string& entry : SplitFetionEntries(newText)) takeUpFetionEntry(ctx, entry);
}

}  // namespace pelmo::relay
