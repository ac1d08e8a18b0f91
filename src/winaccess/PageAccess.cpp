/*
 * Fetches the HTML history page of chat and SMS windows, turning any exception from the desktop
 * into nullptr. Both getters share one template. It recovers a pane the client replaced while its
 * window stays, by clearing the pane and rerunning that window's control collector.
 */
#include "winaccess/PageAccess.h"

#include "winaccess/Controls.h"

namespace pelmo::winaccess {

platform::HtmlDocumentPtr GetHtmlDocument(platform::Desktop& desktop,
                                          platform::WindowHandle browserWindow) {
    if (browserWindow == platform::kNoWindow) return nullptr;
    // Callers learn of a missing page only by the null result, never by an exception.
    try {
        return desktop.htmlDocument(browserWindow);
    } catch (...) {
        return nullptr;
    }
}

namespace {

template <class Record, class Collect>
platform::HtmlDocumentPtr historyPage(WatchContext& ctx, Record& record, Collect collect) {
    platform::Desktop& desktop = ctx.desktop;
    auto doc = GetHtmlDocument(desktop, record.historyPane);
    // The pane is looked up again only when no document came, the pane is no longer a window, and
    // its owner still is.
    if (doc || desktop.isWindow(record.historyPane) || !desktop.isWindow(record.window)) {
        return doc;
    }
    const WindowHandle gone = record.historyPane;
    record.historyPane = kNoWindow;
    collect(ctx, record);
    // When the collector found no pane, or the same gone one, there is nothing new to ask.
    if (record.historyPane == kNoWindow || record.historyPane == gone) return nullptr;
    return GetHtmlDocument(desktop, record.historyPane);
}

}  // namespace

platform::HtmlDocumentPtr ChatPage(WatchContext& ctx, ChatWindow& chat) {
    return historyPage(ctx, chat, CollectChatControls);
}

platform::HtmlDocumentPtr SmsHistoryPage(WatchContext& ctx, SmsWindow& sms) {
    return historyPage(ctx, sms, CollectSmsControls);
}

}  // namespace pelmo::winaccess
