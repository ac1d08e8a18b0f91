#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"

namespace pelmo::sim {

// The simulated chat client (process "aliim.exe"): main window "<account>-阿里旺旺2009"
// with a FixedToolBar child; customer chat windows "<customer> - <account>" with a
// RichEditComponent input box and an Internet Explorer_Server history pane whose page
// is rendered in the client's markup; the SMS window "发送手机短信 - [<account>]"
// (with "已绑定" when a phone is bound), opened some time after a click at the icon
// position on the toolbar.
class ChatClient {
  public:
    struct LoginOptions {
        bool phoneBound = true;
        int smsLeft = 50;
        int smsIconX = 125;
        // How long after the toolbar click the SMS window appears.
        std::chrono::milliseconds smsWindowDelay{800};
        // The phone bound to the account: SMS replies show this sender.
        std::string phoneNumber = "13800000000";
    };

    ChatClient(SimDesktop& desktop, Phone& phone, std::string account);
    ~ChatClient();

    void login(const LoginOptions& options);
    void logout();  // ends the process: every window closes
    bool loggedIn() const;
    WindowHandle mainWindow() const;

    WindowHandle openChat(const std::string& customer);
    void closeChat(const std::string& customer);
    WindowHandle chatWindow(const std::string& customer) const;
    WindowHandle chatInputBox(const std::string& customer) const;
    WindowHandle chatHistoryPane(const std::string& customer) const;

    // The customer writes; with offline the client adds its system notice after it.
    // The page shows the name with its runs of white space collapsed, as a browser does.
    void customerSays(const std::string& customer, const std::string& text, bool offline = false);
    // The owner types into the chat himself (appears as the owner's message).
    void ownerSays(const std::string& customer, const std::string& text);

    // Opens the SMS window now (as the user would).
    WindowHandle openSmsWindow();
    WindowHandle smsWindow() const;
    // Closes the SMS window (as the user would); the history stays with the client.
    void closeSmsWindow();
    int smsLeft() const;
    // The SMS balance runs out or is topped up; an open SMS window shows it at once.
    void setSmsLeft(int smsLeft);

    // Every text a chat window sent (the owner's replies), in order.
    struct Sent {
        std::string customer;
        std::string text;
    };
    const std::vector<Sent>& sent() const;
    std::function<void(const Sent&)> onSent;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Simulated Fetion (process "fetionfx.exe"): a main window "... Fetion 2010 ..." and a
// chat window with the phone's account in its title and three
// WindowsForms10.RICHEDIT50W children (history, unused, input).
class Fetion {
  public:
    Fetion(SimDesktop& desktop, Phone& phone, std::string localAccount, std::string remoteAccount);
    ~Fetion();

    void login();
    void logout();
    WindowHandle openChat();
    void closeChat();
    WindowHandle mainWindow() const;
    WindowHandle chatWindow() const;
    WindowHandle historyBox() const;
    WindowHandle inputBox() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelmo::sim
