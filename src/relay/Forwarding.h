#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "relay/RelayContext.h"

namespace pelmo::relay {

// "(回复" + number + "#内容)" + name + ":" + text, on one line: each line break in the
// name or the text becomes a space.
std::string ForwardedText(std::int32_t chatNumber, std::string_view customerName,
                          std::string_view text);

// One forwarding step (the caller checks the monitoring switch): each chat's waiting
// text, closed chats' among them, goes out through the chosen channel in number
// order, and leaves the queue only when the channel's window took it. A text that was
// not taken waits for the next step with the ones after it, and a status line names
// the cause once and each chat held up once. Then the main window shows the SMS
// still allowed, unless the step was held up.
void ForwardQueue(RelayContext& ctx);
// Clicks the SMS icon of the running client's toolbar and waits (bounded) for the SMS
// window; whether one is known after.
bool OpenSmsWindow(RelayContext& ctx);

// Shows or hides the chosen channel's window (the first SMS window, opened hidden
// when there is none; the Fetion chat window) and reports the button's new caption
// through setCaption. The SMS window that cannot be opened is named in a status line.
void ToggleChannelWindow(RelayContext& ctx,
                         const std::function<void(std::string_view caption)>& setCaption);
// Asks "确认试发短信吗？" and sends the test text through the chosen channel.
void SendTestText(RelayContext& ctx);

}  // namespace pelmo::relay
