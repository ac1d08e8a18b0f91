#pragma once

#include <string>
#include <string_view>

// The chat client's markup for the pages it shows in its browser panes: the chat
// history ("content" with "msgelement" entries) and the SMS history ("History" with
// table rows three levels down).
namespace pelmo::sim::markup {

// Text as HTML: special characters escaped, line breaks as <br>.
std::string escapeText(std::string_view text);

// An empty chat page with its "content" container.
std::string emptyChatPage();
// One message element; incoming messages are the customer's, the others the owner's.
std::string chatMessage(std::string_view sender, std::string_view clock, std::string_view text,
                        std::string_view msgId, bool incoming);
// The notice the client adds after a message to a customer who is offline.
std::string offlineNotice(std::string_view customer);

// The SMS window's page: an empty "content" container and the history table whose
// body holds the given rows.
std::string smsPage(std::string_view rows);
std::string smsHistoryRow(std::string_view sender, std::string_view clock, std::string_view text,
                          std::string_view msgId);

// A page with no chat markup, for the client's other browser panes.
std::string adPage();

}  // namespace pelmo::sim::markup
