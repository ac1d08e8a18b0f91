/*
 * Simulates the Fetion program on the SimDesktop: a process with a main window and one chat window
 * for a single remote account. Text typed into the input box and confirmed with Enter is appended
 * to the history box and delivered to the Phone on the Fetion channel. Text the phone sends back
 * through fetionRoute is appended as the remote account's entry, and the chat window is opened
 * first. Fetion forwards every call to Impl, and the accessors return 0 while the chat window does
 * not exist.
 */
#include <utility>

#include "simulation/desktop/ChatClient.h"

namespace pelmo::sim {

namespace {

constexpr const char* kImage = "fetionfx.exe";
constexpr const char* kFormClass = "WindowsForms10.Window.8.app.0.378734a";
constexpr const char* kRichEditClass = "WindowsForms10.RICHEDIT50W.app.0.378734a";

}  // namespace

// An aggregate, so the constructor fills the references and account strings in order and the
// handles start at 0.
struct Fetion::Impl {
    SimDesktop& desktop;
    Phone& phone;
    std::string local;
    std::string remote;
    std::uint32_t pid = 0;
    WindowHandle main = 0;
    WindowHandle chat = 0;
    WindowHandle history = 0;
    WindowHandle input = 0;

    bool loggedIn() const { return pid != 0; }
    // A non-zero handle is not enough, because the window may have been destroyed, for example by
    // ending the process.
    bool chatOpen() const { return chat != 0 && desktop.isWindow(chat); }

    // One history entry: the writer's account and the time on the first line.
    void appendEntry(const std::string& writer, const std::string& text) {
        // Rewrites the whole box text with the new entry added, for example "acct
        // 09:30:00\r\nhi\r\n".
        desktop.setText(history, desktop.text(history) + writer + " " + desktop.clockText() +
                                     "\r\n" + text + "\r\n");
    }

    void login() {
        if (loggedIn()) return;
        pid = desktop.startProcess(kImage);
        main = desktop.createWindow(pid, kFormClass, local + " - Fetion 2010");
    }

    WindowHandle openChat() {
        // Opening a chat logs in first when needed.
        login();
        if (chatOpen()) return chat;
        chat = desktop.createWindow(pid, kFormClass, "与 " + remote + " 对话中");
        desktop.createWindow(pid, "WindowsForms10.BUTTON.app.0.378734a", "发送", chat);
        // In depth-first order the history is the first RichEdit and the input, inside the panel,
        // the third. A fourth RichEdit follows as the status line.
        history = desktop.createWindow(pid, kRichEditClass, "", chat);
        desktop.createWindow(pid, kRichEditClass, "", chat);
        const WindowHandle panel = desktop.createWindow(pid, kFormClass, "", chat);
        input = desktop.createWindow(pid, kRichEditClass, "", panel);
        desktop.createWindow(pid, kRichEditClass, "", chat);  // a status line below
        // An empty box is ignored. Otherwise the box is cleared, and the text goes to the history
        // and then to the phone.
        desktop.onEnter(input, [this] {
            const std::string text = desktop.text(input);
            if (text.empty()) return;
            desktop.setText(input, "");
            appendEntry(local, text);
            phone.receive(Channel::Fetion, text);
        });
        return chat;
    }

    void closeChat() {
        // destroyWindow does nothing for a zero or stale handle, so closing twice changes nothing.
        desktop.destroyWindow(chat);
        chat = history = input = 0;
    }

    void logout() {
        if (!loggedIn()) return;
        desktop.endProcess(pid);
        pid = 0;
        main = chat = history = input = 0;
    }
};

Fetion::Fetion(SimDesktop& desktop, Phone& phone, std::string localAccount,
               std::string remoteAccount)
    : impl_(std::make_unique<Impl>(
          Impl{desktop, phone, std::move(localAccount), std::move(remoteAccount)})) {
    Impl* impl = impl_.get();
    // Holds a raw Impl pointer; the destructor removes the route before Impl is freed.
    phone.fetionRoute = [impl](const std::string& text) {
        // An incoming message opens the chat window; logged out, it is lost.
        if (!impl->loggedIn()) return;
        impl->openChat();
        impl->appendEntry(impl->remote, text);
    };
}

Fetion::~Fetion() {
    impl_->logout();
    impl_->phone.fetionRoute = nullptr;
}

void Fetion::login() { impl_->login(); }
void Fetion::logout() { impl_->logout(); }
WindowHandle Fetion::openChat() { return impl_->openChat(); }
void Fetion::closeChat() { impl_->closeChat(); }
WindowHandle Fetion::mainWindow() const { return impl_->main; }
WindowHandle Fetion::chatWindow() const { return impl_->chatOpen() ? impl_->chat : 0; }
WindowHandle Fetion::historyBox() const { return impl_->chatOpen() ? impl_->history : 0; }
WindowHandle Fetion::inputBox() const { return impl_->chatOpen() ? impl_->input : 0; }

}  // namespace pelmo::sim
