/*
 * Simulates the chat client on a SimDesktop. Login starts a process and builds the main window and
 * its toolbar. Chats are frame windows keyed by customer name, each with an HTML history page, and
 * the SMS window is built on demand from a kept list of rows. ChatClient forwards every call to a
 * private Impl that owns all state, and the handlers registered with the desktop capture that
 * Impl. The owner's chat messages are recorded in sent and reported through onSent, SMS the owner
 * sends go to the Phone, and Phone replies come back through the smsRoute set in the constructor.
 */
#include "simulation/desktop/ChatClient.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/Text.h"
#include "simulation/desktop/ClientMarkup.h"

namespace pelmo::sim {

namespace {

constexpr const char* kImage = "aliim.exe";
constexpr const char* kFrameClass = "StandardFrame";
// The toolbar icon reacts to clicks within this many pixels of its centre.
constexpr int kIconHalfWidth = 8;
constexpr int kToolbarHeight = 20;
constexpr std::uint64_t kFirstMsgId = 1290409400000000;
constexpr std::size_t kSmsRowsShown = 100;

// Handles of one chat window and the two children the client exposes, plus the history page that
// messages are appended to.
struct Chat {
    WindowHandle window = 0;
    WindowHandle inputBox = 0;
    WindowHandle historyPane = 0;
    std::shared_ptr<html::HtmlPage> page;
};

// One SMS history entry, kept after the window closes so a reopened window can show it again.
struct SmsRow {
    std::string sender;
    std::string clock;
    std::string text;
    std::string msgId;
};

}  // namespace

struct ChatClient::Impl {
    Impl(SimDesktop& d, Phone& p, std::string a) : desktop(d), phone(p), account(std::move(a)) {}

    SimDesktop& desktop;
    Phone& phone;
    const std::string account;
    // Timed events of an earlier session check this before they act.
    std::shared_ptr<int> session;

    LoginOptions options;
    std::uint32_t pid = 0;
    WindowHandle main = 0;
    WindowHandle toolbar = 0;
    // Keyed by customer name. An entry whose window was destroyed stays until openChat replaces it
    // or closeChat or logout removes it.
    std::map<std::string, Chat> chats;
    // Shared by every chat, so each message id is unique for the client's lifetime; logout does
    // not reset it.
    std::uint64_t nextMsgId = kFirstMsgId;

    WindowHandle sms = 0;
    WindowHandle smsHistory = 0;
    WindowHandle smsRecipient = 0;
    WindowHandle smsLeftBox = 0;
    WindowHandle smsMessageBox = 0;
    std::shared_ptr<html::HtmlPage> smsPage;
    // The balance shown in the SMS window: login seeds it from the options and each sent SMS takes
    // one.
    int smsLeft = 0;
    std::vector<SmsRow> smsRows;
    int nextSmsId = 1;

    std::vector<Sent> sent;
    // Set by the constructor to the owning ChatClient's onSent, so a callback assigned after
    // construction is still seen.
    std::function<void(const Sent&)>* onSent = nullptr;

    bool loggedIn() const { return pid != 0; }

    std::string newMsgId() { return std::to_string(nextMsgId++); }

    // Returns null both for an unknown customer and for one whose window is gone, so callers never
    // act on a stale handle.
    Chat* findChat(const std::string& customer) {
        auto it = chats.find(customer);
        if (it == chats.end() || !desktop.isWindow(it->second.window)) return nullptr;
        return &it->second;
    }

    // Returns the existing window while it is alive; otherwise it builds a new one and overwrites
    // any stale map entry. Returns 0 when logged out.
    WindowHandle openChat(const std::string& customer) {
        if (!loggedIn()) return 0;
        if (Chat* open = findChat(customer)) return open->window;
        Chat chat;
        chat.window = desktop.createWindow(pid, kFrameClass, customer + " - " + account);
        // Child order as the client reports it: the input box is the last RichEdit,
        // the history the first browser pane.
        desktop.createWindow(pid, "StandardButton", "发送", chat.window);
        desktop.createWindow(pid, "RichEditComponent", "", chat.window);
        chat.historyPane = desktop.createWindow(pid, "Internet Explorer_Server", "", chat.window);
        const WindowHandle adPane =
            desktop.createWindow(pid, "Internet Explorer_Server", "", chat.window);
        // The input box sits inside this extra window, which puts it after the other RichEdit in
        // depth-first child order.
        const WindowHandle editor = desktop.createWindow(pid, "StandardWindow", "", chat.window);
        chat.inputBox = desktop.createWindow(pid, "RichEditComponent", "", editor);
        chat.page = html::HtmlPage::fromString(markup::emptyChatPage());
        desktop.attachPage(chat.historyPane, chat.page);
        desktop.attachPage(adPane, html::HtmlPage::fromString(markup::adPage()));
        const WindowHandle input = chat.inputBox;
        // The handler captures the customer by value. It ignores an empty box and clears the box
        // before sending.
        desktop.onEnter(input, [this, customer, input] {
            std::string text = desktop.text(input);
            if (text.empty()) return;
            desktop.setText(input, "");
            send(customer, text);
        });
        chats[customer] = std::move(chat);
        return chats[customer].window;
    }

    void appendToChat(Chat& chat, const std::string& html) {
        chat.page->appendFragment("content", html);
    }

    // The owner's text goes out: on the page as his message, and to the customer.
    void send(const std::string& customer, const std::string& text) {
        // When the chat was closed in the meantime, the send does nothing and nothing is recorded.
        Chat* chat = findChat(customer);
        if (!chat) return;
        appendToChat(*chat,
                     markup::chatMessage(account, desktop.clockText(), text, newMsgId(), false));
        sent.push_back({customer, text});
        // onSent may be empty; the record in sent is kept either way.
        if (*onSent) (*onSent)(sent.back());
    }

    // A live SMS window is shown again rather than built twice. A rebuilt window takes its balance
    // and history from Impl state, so it shows the same values.
    void openSms() {
        if (!loggedIn()) return;
        if (sms && desktop.isWindow(sms)) {
            desktop.showWindow(sms, true);
            return;
        }
        std::string title = "发送手机短信 - [" + account + "]";
        if (options.phoneBound) title += " 已绑定";
        sms = desktop.createWindow(pid, kFrameClass, title);
        smsRecipient = desktop.createWindow(pid, "ComboBoxComponent", "", sms);
        smsHistory = desktop.createWindow(pid, "Internet Explorer_Server", "", sms);
        desktop.createWindow(pid, "EditComponent", "", sms);
        smsLeftBox = desktop.createWindow(pid, "EditComponent", std::to_string(smsLeft), sms);
        smsMessageBox = desktop.createWindow(pid, "EditComponent", "", sms);
        // Like the client, a window opened anew shows only the recent history.
        std::string rows;
        // Example: with 130 rows kept, first is 30 and rows 30 to 129 are rendered.
        const std::size_t first =
            smsRows.size() > kSmsRowsShown ? smsRows.size() - kSmsRowsShown : 0;
        for (std::size_t i = first; i < smsRows.size(); ++i) {
            const SmsRow& row = smsRows[i];
            rows += markup::smsHistoryRow(row.sender, row.clock, row.text, row.msgId);
        }
        smsPage = html::HtmlPage::fromString(markup::smsPage(rows));
        desktop.attachPage(smsHistory, smsPage);
        desktop.onEnter(smsMessageBox, [this] { sendSms(); });
    }

    // Does nothing, and leaves the typed text in place, unless a phone is bound, there is text, a
    // recipient is filled in and the balance is above zero.
    void sendSms() {
        const std::string text = desktop.text(smsMessageBox);
        if (!options.phoneBound || text.empty() || desktop.text(smsRecipient).empty() ||
            smsLeft <= 0) {
            return;
        }
        desktop.setText(smsMessageBox, "");
        --smsLeft;
        desktop.setText(smsLeftBox, std::to_string(smsLeft));
        // The owner's own SMS shows with the account as sender before the phone receives it.
        addSmsRow(account, text);
        phone.receive(Channel::Sms, text);
    }

    void addSmsRow(const std::string& sender, const std::string& text) {
        char id[32];
        // Ids count up from 1 and are padded to six digits, so the third row gets sms-000003.
        std::snprintf(id, sizeof id, "sms-%06d", nextSmsId++);
        smsRows.push_back({sender, desktop.clockText(), text, id});
        // The row is always kept, but the live page is updated only while the SMS window and its
        // page exist.
        if (!smsPage || !desktop.isWindow(sms)) return;
        const SmsRow& row = smsRows.back();
        // Follows the smsPage markup: the History div, its last child the table, and that one's
        // last child the tbody. If any step is missing, the row shows only after the window is
        // reopened.
        auto history = smsPage->document()->getElementById("History");
        auto table = history ? history->lastChild() : nullptr;
        auto body = table ? table->lastChild() : nullptr;
        if (body) {
            smsPage->appendFragmentTo(
                body, markup::smsHistoryRow(row.sender, row.clock, row.text, row.msgId));
        }
    }

    void onToolbarClick(int x, int y) {
        // Hit test example: with smsIconX 125, clicks at x 117 to 133 and y 0 to 19 count and
        // others are ignored.
        if (std::abs(x - options.smsIconX) > kIconHalfWidth || y < 0 || y >= kToolbarHeight) return;
        // A weak copy of the session. Logout resets the shared token, so a click made before
        // logout never opens the window afterwards, even when a new login follows.
        std::weak_ptr<int> token = session;
        desktop.schedule(options.smsWindowDelay, [this, token] {
            if (!token.expired()) openSms();
        });
    }

    // Ending the process destroys every top-level window of the client with its children, and
    // their handlers with them. SMS rows, the balance, sent and the id counters survive for the
    // next login.
    void logout() {
        if (!loggedIn()) return;
        desktop.endProcess(pid);
        pid = 0;
        main = toolbar = sms = smsHistory = smsRecipient = smsLeftBox = smsMessageBox = 0;
        smsPage.reset();
        chats.clear();
        session.reset();
    }
};

ChatClient::ChatClient(SimDesktop& desktop, Phone& phone, std::string account)
    : impl_(std::make_unique<Impl>(desktop, phone, std::move(account))) {
    impl_->onSent = &onSent;
    Impl* impl = impl_.get();
    // The route holds a raw Impl pointer, and the destructor clears it before Impl goes away.
    phone.smsRoute = [impl](const std::string& text) {
        // The SMS service keeps replies for the account; a client that is not
        // logged in never sees them.
        if (impl->loggedIn()) impl->addSmsRow(impl->options.phoneNumber, text);
    };
}

ChatClient::~ChatClient() {
    impl_->logout();
    impl_->phone.smsRoute = nullptr;
}

// A second login while logged in is ignored, keeping the earlier options and session.
void ChatClient::login(const LoginOptions& options) {
    if (impl_->loggedIn()) return;
    Impl& c = *impl_;
    c.options = options;
    c.smsLeft = options.smsLeft;
    c.session = std::make_shared<int>(0);
    c.pid = c.desktop.startProcess(kImage);
    c.main = c.desktop.createWindow(c.pid, kFrameClass, c.account + "-阿里旺旺2009");
    c.desktop.createWindow(c.pid, "StandardButton", "", c.main);
    const WindowHandle bar = c.desktop.createWindow(c.pid, "StandardWindow", "", c.main);
    // In depth-first order this is the first FixedToolBar under the main window, ahead of the
    // second bar added below.
    c.toolbar = c.desktop.createWindow(c.pid, "FixedToolBar", "", bar);
    c.desktop.createWindow(c.pid, "FixedToolBar", "", c.main);  // a second bar lower down
    // Captures the Impl by reference. The handler lives on the toolbar window, which logout
    // destroys.
    c.desktop.onLeftClick(c.toolbar, [&c](int x, int y) { c.onToolbarClick(x, y); });
}

void ChatClient::logout() { impl_->logout(); }
bool ChatClient::loggedIn() const { return impl_->loggedIn(); }
WindowHandle ChatClient::mainWindow() const { return impl_->main; }

WindowHandle ChatClient::openChat(const std::string& customer) { return impl_->openChat(customer); }

// Works on the map alone, so a stale entry is erased too; destroyWindow ignores a handle that is
// already gone.
void ChatClient::closeChat(const std::string& customer) {
    auto it = impl_->chats.find(customer);
    if (it == impl_->chats.end()) return;
    impl_->desktop.destroyWindow(it->second.window);
    impl_->chats.erase(it);
}

WindowHandle ChatClient::chatWindow(const std::string& customer) const {
    const Chat* chat = impl_->findChat(customer);
    return chat ? chat->window : 0;
}

WindowHandle ChatClient::chatInputBox(const std::string& customer) const {
    const Chat* chat = impl_->findChat(customer);
    return chat ? chat->inputBox : 0;
}

WindowHandle ChatClient::chatHistoryPane(const std::string& customer) const {
    const Chat* chat = impl_->findChat(customer);
    return chat ? chat->historyPane : 0;
}

void ChatClient::customerSays(const std::string& customer, const std::string& text, bool offline) {
    // An incoming message opens the customer's chat window.
    if (!impl_->openChat(customer)) return;
    // openChat succeeded, so the window exists and findChat cannot return null here.
    Chat& chat = *impl_->findChat(customer);
    std::string html =
        markup::chatMessage(platform::text::collapseWhiteSpace(customer),
                            impl_->desktop.clockText(), text, impl_->newMsgId(), true);
    // The notice follows the message in the same appended fragment.
    if (offline) html += markup::offlineNotice(customer);
    impl_->appendToChat(chat, html);
}

void ChatClient::ownerSays(const std::string& customer, const std::string& text) {
    if (!impl_->openChat(customer)) return;
    impl_->send(customer, text);
}

WindowHandle ChatClient::openSmsWindow() {
    impl_->openSms();
    return smsWindow();
}

WindowHandle ChatClient::smsWindow() const {
    // Returns 0 once the window no longer exists, whatever handle Impl still holds.
    return impl_->desktop.isWindow(impl_->sms) ? impl_->sms : 0;
}

// The SMS rows stay in Impl, so openSms later rebuilds the same history.
void ChatClient::closeSmsWindow() {
    impl_->desktop.destroyWindow(impl_->sms);
    impl_->sms = 0;
    impl_->smsPage.reset();
}

int ChatClient::smsLeft() const { return impl_->smsLeft; }

// A balance of zero or less blocks sendSms. The box is updated only while it exists.
void ChatClient::setSmsLeft(int smsLeft) {
    impl_->smsLeft = smsLeft;
    if (impl_->desktop.isWindow(impl_->smsLeftBox)) {
        impl_->desktop.setText(impl_->smsLeftBox, std::to_string(smsLeft));
    }
}

const std::vector<ChatClient::Sent>& ChatClient::sent() const { return impl_->sent; }

}  // namespace pelmo::sim
