/*
 * Owns the simulated desktop, the phone and the two outside programs. It builds a chat client or
 * Fetion over desktop_ and phone_ on login and replaces it when the accounts change. The queries
 * read the chat client's state back from the desktop: open chats come from window titles of the
 * form "customer - account", and chat lines come from the HTML elements of the history pane. The
 * programs are released before the desktop and phone, which they hold references to.
 */
#include "simulation/world/SimWorld.h"

#include <cstdio>

namespace pelmo::sim {

namespace {

constexpr std::string_view kChatTitleSeparator = " - ";

// All-whitespace or empty input gives "". For example, "  hi\n" becomes "hi".
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

SimWorld::SimWorld() = default;

SimWorld::~SimWorld() {
    // The programs first: their phone routes must not outlive them.
    fetion_.reset();
    client_.reset();
}

std::string SimWorld::clientAccount() const {
    return clientLoggedIn() ? clientAccount_ : std::string();
}

ChatClient& SimWorld::loginClient(const std::string& account,
                                  const ChatClient::LoginOptions& options) {
    // Nothing happens only when the client is logged in with the same account and the same bound
    // phone. A changed phone alone logs the same client out and in again.
    if (clientLoggedIn() && clientAccount_ == account && clientPhone_ == options.phoneNumber)
        return *client_;
    if (client_) client_->logout();
    // A new client is made only when there is none yet or the account differs. onChatSent is read
    // at send time, so it can be set after login.
    if (!client_ || clientAccount_ != account) {
        // The old client goes first, so that its phone route does not outlive it.
        client_.reset();
        client_ = std::make_unique<ChatClient>(desktop_, phone_, account);
        clientAccount_ = account;
        client_->onSent = [this](const ChatClient::Sent& sent) {
            if (onChatSent) onChatSent(sent);
        };
    }
    client_->login(options);
    clientPhone_ = options.phoneNumber;
    return *client_;
}

void SimWorld::logoutClient() {
    if (client_) client_->logout();
}

Fetion& SimWorld::loginFetion(const std::string& local, const std::string& remote, bool openChat) {
    // Fetion is rebuilt when either account differs. With the same accounts it is only logged in
    // again if its main window is gone.
    if (!fetion_ || fetionLocal_ != local || fetionRemote_ != remote) {
        if (fetion_) fetion_->logout();
        fetion_.reset();
        fetion_ = std::make_unique<Fetion>(desktop_, phone_, local, remote);
        fetionLocal_ = local;
        fetionRemote_ = remote;
    }
    if (!fetionLoggedIn()) fetion_->login();
    // A chat window of 0 means no chat is open, so an open chat is not opened twice.
    if (openChat && fetion_->chatWindow() == 0) fetion_->openChat();
    return *fetion_;
}

void SimWorld::logoutFetion() {
    if (fetion_) fetion_->logout();
}

void SimWorld::closeFetionChat() {
    if (fetion_) fetion_->closeChat();
}

void SimWorld::openWaitingChats(int count) {
    if (!clientLoggedIn()) return;
    // Numbering starts at 1 with two digits, so a count of 3 gives buyer01..buyer03. A count of 0
    // or less opens none.
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "buyer%02d", i);
        client_->openChat(name);
        client_->customerSays(name, "你好，请问这款还有货吗？");
    }
}

std::vector<std::string> SimWorld::openChats() {
    std::vector<std::string> customers;
    if (!clientLoggedIn()) return customers;
    const std::string suffix = std::string(kChatTitleSeparator) + clientAccount();
    for (platform::WindowHandle w : desktop_.topLevelWindows()) {
        const std::string title = desktop_.windowTitle(w);
        // The title must be longer than the suffix, so the customer name is never empty. The
        // window must also be the client's own chat window for that customer.
        if (title.size() <= suffix.size() || !title.ends_with(suffix)) continue;
        std::string customer = title.substr(0, title.size() - suffix.size());
        if (client_->chatWindow(customer) == w) customers.push_back(std::move(customer));
    }
    return customers;
}

std::vector<SimWorld::ChatLine> SimWorld::chatLines(const std::string& customer) {
    std::vector<ChatLine> lines;
    if (!clientLoggedIn()) return lines;
    const auto page = desktop_.htmlDocument(client_->chatHistoryPane(customer));
    // A missing page or element list yields no lines.
    if (!page) return lines;
    const auto elements = page->all();
    if (!elements) return lines;
    for (const auto& element : *elements) {
        const std::string cls = element->attribute("class").value_or("");
        // For a message, the first line of its text is the head and the rest is the text. "buyer01
        // (10:00)\nhello" gives the head "buyer01 (10:00)" and the text "hello".
        if (element->id().value_or("") == "msgelement") {
            ChatLine line;
            line.incoming = cls == "msg-in";
            const std::string text = element->innerText().value_or("");
            const auto br = text.find('\n');
            line.head = trimmed(text.substr(0, br));
            line.text = br == std::string::npos ? std::string() : trimmed(text.substr(br + 1));
            lines.push_back(std::move(line));
        } else if (cls == "sysnotice") {
            lines.push_back({false, true, {}, trimmed(element->innerText().value_or(""))});
        }
    }
    return lines;
}

}  // namespace pelmo::sim
