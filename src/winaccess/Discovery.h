#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Desktop.h"
#include "winaccess/WatchContext.h"

namespace pelmo::winaccess {

// One look at every top-level window: records and announces the chat client's
// and Fetion's windows (one process snapshot for the whole pass). The Fetion chat
// window is the one Fetion window whose title fits; when several fit, none is used
// and the status box says so once for each new set of them.
void ScanWindows(WatchContext& ctx);
// The step for one top-level window; a Fetion window whose title fits the chat with
// the phone's account is added to fetionChats for the pass to settle. A window that
// has gone reads as an empty title with no process and matches nothing.
void ClassifyTopWindow(WatchContext& ctx, WindowHandle window,
                       const platform::ProcessSnapshot& processes,
                       std::vector<WindowHandle>& fetionChats);
// Whether a Fetion window title is the chat with that account, by its whole shape
// "与 <account> 对话中" (the account in any letter case): a contact whose name only
// holds the account ("Bob 2" for "Bob") is not it. An empty account fits nothing.
bool IsFetionChatTitle(std::string_view title, std::string_view remote);
// Executable name of the process in the snapshot; empty for id 0 or an id the snapshot
// does not hold.
std::string GetProcessName(const platform::ProcessSnapshot& processes, std::uint32_t processId);
// Drops and announces what the last scan did not see.
void SweepClosedWindows(WatchContext& ctx);
// Takes what the desktop told of its windows since the last call. A window of the chat
// client or of Fetion that appeared is looked at at once, as a scan would (recorded
// and announced when it fits a role; looked at again on the next calls for a while
// when it does not fit yet); a recorded window told of gets its controls looked up
// afresh, and a chat or SMS window is marked changed. After more changes than the
// desktop kept, every window is looked at. false when the desktop tells nothing of
// its windows: callers then look for themselves.
bool TakeWindowSignals(WatchContext& ctx);
// Says once that the chat client's main window is not on the desktop (the owner
// would otherwise wait for chats that never come); again only after it was seen.
void NoteMissingClient(WatchContext& ctx);
// The customer's name from a chat window title "<name> - <account>": the text before
// "- <account>" less the one character (the space) in front of its hyphen, so
// "tb-buyer - shop1" gives "tb-buyer"; the "- <account>" is the one that ends the
// title, else the last one. An empty account ends the name at the first "- "; a
// title without "- <account>" ends it at its first hyphen. A title that begins
// with the hyphen, or has none, gives an empty name. Never fails.
std::string CustomerNameFromTitle(std::string_view title, std::string_view account);

// The client's window shapes a title fits, judged by where the parts stand: the main
// window's begins with "<account>-阿里旺旺2009", the SMS window's with
// "发送手机短信 - [<account>]", a chat window's ends with "- <account>" (with an empty
// account: the title holds "-阿里旺旺2009", "发送手机短信 - [", "- "). A customer's name
// can make a title fit several.
struct ClientShapes {
    bool main = false;
    bool sms = false;
    bool chat = false;
};
ClientShapes ClientTitleShapes(std::string_view title, std::string_view account);
enum class ClientRole { None, Main, Sms, Chat };

}  // namespace pelmo::winaccess
