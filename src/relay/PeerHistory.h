#pragma once

#include <string>

#include "relay/RelayContext.h"
#include "store/RelayJournal.h"

// A forward whose outcome the journal does not know (the program ended between Enter
// and the record) is looked for in the peer's own history before it is sent again.
namespace pelmo::relay {

enum class PeerVerdict {
    Went,        // our text is in the history after where it stood as it was sent
    NotThere,    // the history shows everything since then, and not our text
    CannotTell,  // the history no longer shows that far back (a window opened anew)
    NotNow,      // the channel's window is not there to look
};

// Where the chosen channel's history stands now, to be kept with a send: the SMS
// history's last message taken, or the Fetion history box's length.
std::string HistoryMark(RelayContext& ctx, std::string_view channel);
// The window whose history the mark belongs to.
std::string HistoryWindow(RelayContext& ctx, std::string_view channel);

// Looks for the send in its channel's history.
PeerVerdict LookForSend(RelayContext& ctx, const store::JournalSend& send);

}  // namespace pelmo::relay
