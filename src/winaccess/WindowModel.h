#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "winaccess/ChatMessage.h"
#include "winaccess/PageMark.h"

namespace pelmo::winaccess {

using platform::kNoWindow;
using platform::WindowHandle;

struct ChatWindow {
    WindowHandle window = kNoWindow;
    WindowHandle inputBox = kNoWindow;
    WindowHandle historyPane = kNoWindow;
    std::string customerName;
    std::int32_t lastSeenPass = 0;
    // The chat's own number: handed out 0, 1, 2 ... in order of discovery, kept while
    // the window is open and never reused in a run. Forwarded texts carry it and a
    // reply names it.
    std::int32_t number = 0;
    // Where the last complete read of the history page went: the next read starts by
    // checking that the page has not grown since.
    PageMark pageMark;
};

struct SmsWindow {
    WindowHandle window = kNoWindow;
    bool phoneBound = false;
    std::int32_t smsLeft = 0;
    WindowHandle historyPane = kNoWindow;
    WindowHandle smsLeftBox = kNoWindow;
    WindowHandle messageBox = kNoWindow;
    WindowHandle phoneBox = kNoWindow;
    WindowHandle firstEditBox = kNoWindow;
    std::int32_t lastSeenPass = 0;
    bool shown = false;
    // Where the last complete read of the history page went.
    PageMark pageMark;
};

// What the watch cycle knows of the outside programs' windows. Lives for the run.
struct WindowModel {
    std::int32_t scanPass = 0;
    // The client's main window and its toolbar while the client is running; both
    // cleared by the sweep that no longer sees the main window.
    WindowHandle mainWindow = kNoWindow;
    std::int32_t mainSeenPass = 0;
    WindowHandle toolbarWindow = kNoWindow;
    // The owner was told that the client's main window is not there (or has gone).
    bool clientAbsenceSaid = false;
    WindowHandle fetionMainWindow = kNoWindow;
    std::int32_t fetionMainSeenPass = 0;
    WindowHandle fetionChatWindow = kNoWindow;
    std::int32_t fetionChatSeenPass = 0;
    WindowHandle fetionHistoryBox = kNoWindow;
    WindowHandle fetionMiddleBox = kNoWindow;
    WindowHandle fetionInputBox = kNoWindow;
    std::vector<ChatWindow> chatWindows;
    std::vector<SmsWindow> smsWindows;
    std::int32_t nextChatNumber = 0;

    // The open chat with that number, or nullptr.
    ChatWindow* chatByNumber(std::int32_t number);
};

}  // namespace pelmo::winaccess
