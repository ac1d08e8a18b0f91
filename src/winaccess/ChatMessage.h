#pragma once

#include <string>

namespace pelmo::winaccess {

// One message as read from a chat or SMS history page.
struct ChatMessage {
    std::string sender;
    std::string sentAt;
    std::string msgText;
    std::string msgId;
};

}  // namespace pelmo::winaccess
