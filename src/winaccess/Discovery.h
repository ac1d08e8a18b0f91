#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Desktop.h"
#include "winaccess/WatchContext.h"

namespace pelmo::winaccess {

// One look at every top-level window: records and announces the chat client's
// and Fetion's windows (one process snapshot for the whole pass).
void ScanWindows(WatchContext& ctx);
// The step for one top-level window. A window that has gone reads as an empty title
// with no process and matches nothing.
void ClassifyTopWindow(WatchContext& ctx, WindowHandle window,
                       const platform::ProcessSnapshot& processes);
// Executable name of the process in the snapshot; empty for id 0 or an id the snapshot
// does not hold.
std::string GetProcessName(const platform::ProcessSnapshot& processes, std::uint32_t processId);
// Drops and announces what the last scan did not see.
void SweepClosedWindows(WatchContext& ctx);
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
