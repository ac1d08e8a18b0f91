#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "relay/RelayContext.h"

namespace pelmo::relay {

// "(回复" + number + "#内容)" + name + ":" + text
std::string ForwardedText(std::int32_t chatNumber, std::string_view customerName,
                          std::string_view text);

// One forwarding step (the caller checks the monitoring switch): each chat's
// waiting text goes out through the chosen channel, in index order, each send
// waiting (bounded) until the box has taken the previous text; then the main window
// shows the SMS still allowed. The run ends early, leaving this text and the later ones
// waiting and the SMS count shown as it was, when the channel's window cannot be opened, is not
// known, or has closed since the last sweep.
void ForwardQueue(RelayContext& ctx);
// Clicks the SMS icon and waits (bounded) for the SMS window; whether one is known after.
bool OpenSmsWindow(RelayContext& ctx);
// Forward chat i's waiting text; refused with a status line when no phone is bound
// (SMS) or no Fetion chat window is known. Nothing is sent for an index outside
// the list.
void SendSmsForChat(RelayContext& ctx, std::size_t chatIndex);
void SendFetionForChat(RelayContext& ctx, std::size_t chatIndex);
void SendSmsText(RelayContext& ctx, std::string_view text);
void SendFetionText(RelayContext& ctx, std::string_view text);

// The main window's two buttons of the forwarding path. Command2 shows or hides
// the channel's window and reports its new caption through setCaption.
struct ForwardingButtons {
    bool fetionChatShown = false;
};
void Command2Click(RelayContext& ctx, ForwardingButtons& state,
                   const std::function<void(std::string_view caption)>& setCaption);
// Asks "确认试发短信吗？" and sends the test text through the channel.
void Command4Click(RelayContext& ctx);

}  // namespace pelmo::relay
