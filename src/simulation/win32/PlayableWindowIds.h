#pragma once

// The playable window's control ids, for the window and for the tests that drive it
// from outside with window messages.

namespace pelmo::sim::playable {

enum ControlId {
    kClientSwitch = 201,
    kClientState,
    kFetionSwitch,
    kFetionState,
    kDemoState,
    kChatList = 210,
    kCustomerName,
    kOpenChat,
    kCloseChat,
    kTranscript,
    kCustomerText,
    kOffline,
    kCustomerSend,
    kPhoneTexts = 220,
    kPhoneReply,
    kReplySms,
    kReplyFetion,
};

}  // namespace pelmo::sim::playable
