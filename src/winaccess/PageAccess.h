#pragma once

#include "platform/Desktop.h"
#include "winaccess/WatchContext.h"
#include "winaccess/WindowModel.h"

namespace pelmo::winaccess {

// The live HTML document of a browser-control window, or nullptr. Never throws,
// reports nothing; nothing is cached between calls.
platform::HtmlDocumentPtr GetHtmlDocument(platform::Desktop& desktop,
                                          platform::WindowHandle browserWindow);

// The history page of a chat window / of an SMS window. A pane that has gone while its
// window stays (the client put a new pane in its place) is looked up again among the
// window's children first. nullptr when there is no page.
platform::HtmlDocumentPtr ChatPage(WatchContext& ctx, ChatWindow& chat);
platform::HtmlDocumentPtr SmsHistoryPage(WatchContext& ctx, SmsWindow& sms);

}  // namespace pelmo::winaccess
