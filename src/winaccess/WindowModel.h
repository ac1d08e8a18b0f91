#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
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
    // The customer's name as the title shows it.
    std::string customerName;
    // Who the customer is. The title reads through the code page, where every
    // character it lacks is "?" (two Korean names can both read "???"): such a name
    // is no one's, and the customer is known by his name on his page once a message
    // of his was read there. A title without "?" names him at once. Empty while unknown.
    std::string customer;
    // The customer's name as the relay keeps his chat under: who he is once known,
    // else what the title shows.
    const std::string& knownAs() const { return customer.empty() ? customerName : customer; }
    std::int32_t lastSeenPass = 0;
    // The chat's own number: the one its customer was given today, else the next one
    // not given (0, 1, 2 ... in order of discovery). Kept while the window is open;
    // forwarded texts carry it and a reply names it.
    std::int32_t number = 0;
    // Where the last complete read of the history page went: the next read starts by
    // checking that the page has not grown since.
    PageMark pageMark;
    // Something told that the window or its controls changed since the last complete
    // read of its page (a new record starts so): it is read at the next tick.
    bool changed = true;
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
    bool changed = true;
};

// A new window of the chat client or of Fetion whose title did not fit any role when
// it was told: looked at again on the next looks (a program may name a window after
// making it, and Wine tells of no renaming) until it fits or lookLeft runs out.
struct UnplacedWindow {
    WindowHandle window = kNoWindow;
    int looksLeft = 0;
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
    // The Fetion windows that last fitted the chat with the phone together (sorted);
    // none of them is used.
    std::vector<WindowHandle> fetionChatsInDoubt;
    std::vector<ChatWindow> chatWindows;
    std::vector<SmsWindow> smsWindows;
    // The numbers given to customers for the day (number to customer): a customer
    // keeps his through closed windows and restarts; none is given to another. The
    // relay keeps the table and starts it afresh on a new day.
    std::map<std::int32_t, std::string> givenNumbers;
    // Where the search for a number not given starts.
    std::int32_t nextChatNumber = 0;
    std::vector<UnplacedWindow> unplaced;
    // Image names of processes by id, as the last process snapshot gave them.
    std::unordered_map<std::uint32_t, std::string> processImages;

    // The open chat with that number, or nullptr.
    ChatWindow* chatByNumber(std::int32_t number);
    // The number for a chat window of the customer found now: his own for the day
    // unless a window open now has it, else the next one neither given nor open.
    // The number is given to him from then on. An empty customer (not known yet) is
    // never given a number of another: he gets the next one.
    std::int32_t numberFor(const std::string& customer);
};

}  // namespace pelmo::winaccess
