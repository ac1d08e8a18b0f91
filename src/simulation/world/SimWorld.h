#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"

namespace pelmo::sim {

// The simulated desktop and everything on it that is not Pelmo: the chat client,
// Fetion and the owner's phone. One world for every driver (the headless runner,
// the demo, the playable window); the driver moves its clock on. Programs are
// logged in with the accounts asked for; a program running with other accounts
// is logged out and replaced.
class SimWorld {
  public:
    SimWorld();
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    SimDesktop& desktop() { return desktop_; }
    const SimDesktop& desktop() const { return desktop_; }
    Phone& phone() { return phone_; }

    // The chat client in use; null until one was logged in.
    ChatClient* client() const { return client_.get(); }
    bool clientLoggedIn() const { return client_ && client_->loggedIn(); }
    // The account of the chat client; "" when it is not logged in.
    std::string clientAccount() const;
    // Logs the chat client in with the account and options. Logged in already with
    // this account and bound phone: nothing changes; with others: logged out first
    // (and replaced for another account).
    ChatClient& loginClient(const std::string& account, const ChatClient::LoginOptions& options);
    void logoutClient();
    // Called for every text a chat window sends (the owner's replies).
    std::function<void(const ChatClient::Sent&)> onChatSent;

    // Fetion in use; null until one was logged in.
    Fetion* fetion() const { return fetion_.get(); }
    bool fetionLoggedIn() const { return fetion_ && fetion_->mainWindow() != 0; }
    // The accounts Fetion runs with ("" before it ever ran).
    const std::string& fetionLocal() const { return fetionLocal_; }
    const std::string& fetionRemote() const { return fetionRemote_; }
    // Logs Fetion in with the two accounts and, with openChat, opens the chat with
    // the phone's account; Fetion with other accounts is logged out and replaced.
    Fetion& loginFetion(const std::string& local, const std::string& remote, bool openChat);
    void logoutFetion();
    void closeFetionChat();

    // Opens customer chats "buyer01" .. "buyerNN", each with one message waiting;
    // nothing without a logged-in client.
    void openWaitingChats(int count);
    // Customers whose chat window is open, in the desktop's window order.
    std::vector<std::string> openChats();
    // A customer's chat page as lines: "sender (time)" and text, the customer's
    // marked incoming, the client's notices marked. Empty when there is no such chat.
    struct ChatLine {
        bool incoming = false;
        bool notice = false;  // a notice of the client (the customer is offline)
        std::string head;
        std::string text;
        friend bool operator==(const ChatLine&, const ChatLine&) = default;
    };
    std::vector<ChatLine> chatLines(const std::string& customer);

  private:
    SimDesktop desktop_;
    Phone phone_;
    // Declared after the desktop and the phone they hold, so they go first.
    std::unique_ptr<ChatClient> client_;
    std::string clientAccount_;  // the account client_ was made for
    std::string clientPhone_;    // the bound phone it last logged in with
    std::unique_ptr<Fetion> fetion_;
    std::string fetionLocal_;
    std::string fetionRemote_;
};

}  // namespace pelmo::sim
