/*
 * Wraps the simulated chat client and Fetion for the play window. It takes over programs handed in
 * at construction, and creates and owns new ones when other accounts are asked for. It also reads
 * back what the client shows on the simulated desktop. client_ and fetion_ point at whichever
 * program is in use, whether handed in or held in ownClient_ and ownFetion_. The account, the open
 * chats and a chat's lines are all derived from window titles and the history pane's HTML, not
 * from state kept here.
 */
#include "ui/simwindow/SimPrograms.h"

namespace pelmo::ui {

namespace {

constexpr std::string_view kMainTitleEnd = "-阿里旺旺2009";
constexpr std::string_view kChatTitleSeparator = " - ";

// Strips spaces, tabs, CR and LF from both ends, so "  Bob (12:00)\r" gives "Bob (12:00)". An
// empty or all-whitespace string returns early with "", so substr never sees npos.
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

// fetionAccounts_ stays empty here, so a Fetion handed in is matched against the first accounts
// loginFetion is asked for.
SimPrograms::SimPrograms(sim::SimDesktop& desktop, sim::Phone& phone,
                         sim::ChatClient* startedClient, sim::Fetion* startedFetion)
    : desktop_(desktop), phone_(phone), client_(startedClient), fetion_(startedFetion) {
    // A client started before logged in with the default bound phone.
    if (client_) clientPhone_ = sim::ChatClient::LoginOptions{}.phoneNumber;
}

SimPrograms::~SimPrograms() {
    // Ours first: a client's phone route must not outlive it.
    ownFetion_.reset();
    ownClient_.reset();
}

// The account is the main window title with the fixed ending cut off. A title that is too short or
// ends otherwise gives "", the same as being logged out.
std::string SimPrograms::clientAccount() const {
    if (!clientLoggedIn()) return {};
    std::string title = desktop_.windowTitle(client_->mainWindow());
    if (title.size() < kMainTitleEnd.size() ||
        title.compare(title.size() - kMainTitleEnd.size(), kMainTitleEnd.size(), kMainTitleEnd) !=
            0)
        return {};
    title.resize(title.size() - kMainTitleEnd.size());
    return title;
}

sim::ChatClient& SimPrograms::loginClient(const std::string& account,
                                          const sim::ChatClient::LoginOptions& options) {
    // The client in use, whether handed in or owned, is reused only when it is logged in, shows
    // the same account and was logged in with the same bound phone. Anything else logs it out
    // first.
    if (clientLoggedIn() && clientAccount() == account && clientPhone_ == options.phoneNumber)
        return *client_;
    if (client_) client_->logout();
    // An owned client with the same account is kept and logged in again, so only a change of
    // account builds a new ChatClient. A client handed in is dropped here even for the same
    // account, because client_ is repointed to the owned one.
    if (!ownClient_ || ownAccount_ != account) {
        // The old client goes first, so that its phone route does not outlive it.
        ownClient_.reset();
        ownClient_ = std::make_unique<sim::ChatClient>(desktop_, phone_, account);
        ownAccount_ = account;
    }
    client_ = ownClient_.get();
    client_->login(options);
    // Recorded after login, so the next call compares against the phone this login used.
    clientPhone_ = options.phoneNumber;
    return *client_;
}

void SimPrograms::logoutClient() {
    if (client_) client_->logout();
}

sim::Fetion& SimPrograms::loginFetion(const std::string& local, const std::string& remote,
                                      bool openChat) {
    // Both accounts are joined with a newline into one key, so a change in either one counts as
    // different accounts.
    const std::string accounts = local + '\n' + remote;
    // A Fetion handed in adopts the first accounts asked for and is kept. Any later call with
    // other accounts replaces it.
    if (fetion_ && fetionAccounts_.empty()) fetionAccounts_ = accounts;  // started with these
    if (!fetion_ || fetionAccounts_ != accounts) {
        if (fetion_) fetion_->logout();
        ownFetion_.reset();
        ownFetion_ = std::make_unique<sim::Fetion>(desktop_, phone_, local, remote);
        fetion_ = ownFetion_.get();
        fetionAccounts_ = accounts;
    }
    // Logs in only when there is no main window, and opens the chat only when there is no chat
    // window. Repeated calls therefore do not log in twice or open a second chat.
    if (!fetionLoggedIn()) fetion_->login();
    if (openChat && fetion_->chatWindow() == 0) fetion_->openChat();
    return *fetion_;
}

void SimPrograms::logoutFetion() {
    if (fetion_) fetion_->logout();
}

std::vector<std::string> SimPrograms::openChats() {
    std::vector<std::string> customers;
    if (!clientLoggedIn()) return customers;
    const std::string suffix = std::string(kChatTitleSeparator) + clientAccount();
    // A title counts only if it is longer than " - account", so "Bob - shop" gives "Bob" for the
    // account "shop", while " - shop" alone is skipped. The client must also report that very
    // window as the customer's chat, which keeps out other windows whose titles merely end the
    // same way.
    for (platform::WindowHandle w : desktop_.topLevelWindows()) {
        const std::string title = desktop_.windowTitle(w);
        if (title.size() <= suffix.size() ||
            title.compare(title.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string customer = title.substr(0, title.size() - suffix.size());
        if (client_->chatWindow(customer) == w) customers.push_back(std::move(customer));
    }
    return customers;
}

std::vector<SimPrograms::ChatLine> SimPrograms::chatLines(const std::string& customer) {
    std::vector<ChatLine> lines;
    if (!clientLoggedIn()) return lines;
    const auto page = desktop_.htmlDocument(client_->chatHistoryPane(customer));
    if (!page) return lines;
    const auto elements = page->all();
    if (!elements) return lines;
    // Elements are taken in document order, so the lines come out in the order the page shows
    // them. A missing page or element list yields an empty result.
    for (const auto& element : *elements) {
        const std::string cls = element->attribute("class").value_or("");
        // The id test comes before the class test, so a msgelement is always a message line,
        // whatever its class. The first line of its text becomes the head and the rest the text:
        // "Bob (12:00)\nhello" gives the head "Bob (12:00)" and the text "hello". Without a
        // newline, the text stays empty.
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

}  // namespace pelmo::ui
