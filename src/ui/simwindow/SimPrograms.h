#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/ChatClient.h"
#include "platform/sim/Phone.h"
#include "platform/sim/SimDesktop.h"

namespace pelmo::ui {

// The simulated outside programs a person plays with: the chat client and Fetion on
// the simulated desktop, logged in with the accounts asked for. Programs that were
// started before (by the program's start-up) are taken over while their accounts
// fit; a login with other accounts replaces them.
class SimPrograms {
  public:
    SimPrograms(sim::SimDesktop& desktop, sim::Phone& phone,
                sim::ChatClient* startedClient = nullptr, sim::Fetion* startedFetion = nullptr);
    ~SimPrograms();
    SimPrograms(const SimPrograms&) = delete;
    SimPrograms& operator=(const SimPrograms&) = delete;

    sim::SimDesktop& desktop() { return desktop_; }
    sim::Phone& phone() { return phone_; }

    // The chat client in use; null when none was ever logged in.
    sim::ChatClient* client() const { return client_; }
    // The account of the chat client in use; "" when it is not logged in.
    std::string clientAccount() const;
    bool clientLoggedIn() const { return client_ && client_->loggedIn(); }
    // Logs the chat client in with the account; one of another account, or one
    // logged in with another bound phone, is logged out and replaced.
    sim::ChatClient& loginClient(const std::string& account,
                                 const sim::ChatClient::LoginOptions& options);
    void logoutClient();

    sim::Fetion* fetion() const { return fetion_; }
    bool fetionLoggedIn() const { return fetion_ && fetion_->mainWindow() != 0; }
    // Logs Fetion in with the two accounts and (with openChat) opens the chat with
    // the phone's account; Fetion with other accounts is replaced.
    sim::Fetion& loginFetion(const std::string& local, const std::string& remote,
                             bool openChat = true);
    void logoutFetion();

    // Customers whose chat window is open, in the desktop's window order.
    std::vector<std::string> openChats();
    // The chat page of a customer as lines "sender (time)" + text; customer's lines
    // marked incoming. Empty when there is no such chat.
    struct ChatLine {
        bool incoming = false;
        bool notice = false;  // a notice of the client (the customer is offline)
        std::string head;
        std::string text;
        friend bool operator==(const ChatLine&, const ChatLine&) = default;
    };
    std::vector<ChatLine> chatLines(const std::string& customer);

  private:
    sim::SimDesktop& desktop_;
    sim::Phone& phone_;
    sim::ChatClient* client_ = nullptr;
    sim::Fetion* fetion_ = nullptr;
    std::unique_ptr<sim::ChatClient> ownClient_;
    std::unique_ptr<sim::Fetion> ownFetion_;
    std::string ownAccount_;
    std::string clientPhone_;     // the bound phone of the client in use
    std::string fetionAccounts_;  // "" for Fetion started before, until first asked for
};

}  // namespace pelmo::ui
