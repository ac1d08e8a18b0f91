// Stand-in for the AliWangWang 2009 chat client: main window with its toolbar, the
// send-mobile-SMS window (opened by a click on the toolbar's SMS icon, some time
// later) and one chat window per customer, each with its chat page in a browser
// pane. Enter in an input box sends what it holds, also while the window is hidden.
//
// aliim.exe <account> [--smsx <x>] [--unbound] <record file>
// Records: "sms <phone> <text>" for every SMS sent, "chat <customer> <text>" for
// every chat reply sent. Commands: "customer <name> <text>" (a customer writes;
// opens the chat window when needed), "notice <name> <text>" (a bare text after the
// newest message), "close <name>", "opensms", "closesms", "phone <number> <text>"
// (an SMS from a phone shows in the SMS history), "balance <n>" (the SMS window
// shows n texts left), "hang <ms>", "quit". A chat page
// can be shown afresh with the same conversation: "reload <name>" (a new document in
// the same pane), "newpane <name>" (a new pane window in the old one's place),
// "reshape <name>" (a new container in the same document); "disconnect <name>" cuts
// the page's objects off from their callers (their calls fail). "grow <name> <text>"
// adds a text to the newest message (a second text in its content, with a msgid of
// its own); "flash <name> <text> <ms>" opens a chat in which the customer writes and
// closes it after ms; "late <name> <text> <ms>" opens a chat window whose page and
// input box come ms later; "latesms <ms>" opens the SMS window whose controls come ms
// later.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StandInKit.h"

namespace {

using standin::Page;
using standin::Program;

// One entry of a conversation: a message, or a bare notice text after one.
struct Entry {
    bool notice = false;
    std::wstring sender, time, text, msgid;
    // Texts the message grew by, each with its msgid.
    std::vector<std::pair<std::wstring, std::wstring>> extras = {};
};

struct Chat {
    HWND window = nullptr;
    HWND input = nullptr;
    HWND pane = nullptr;
    std::unique_ptr<Page> page;
    standin::Node* content = nullptr;
    standin::Node* lastBox = nullptr;  // the newest message's content div
    std::vector<Entry> entries;
};

class ChatClient {
  public:
    explicit ChatClient(Program& program) : p_(program) {
        const auto& args = p_.args();
        account_ = args.size() > 1 ? args[0] : L"shop";
        for (size_t i = 1; i + 1 < args.size(); ++i) {
            if (args[i] == L"--smsx" && i + 2 < args.size()) smsx_ = std::stoi(args[++i]);
            if (args[i] == L"--unbound") bound_ = false;
        }
        // New messages would go to "content"; the client keeps the history in a table.
        standin::Node* content =
            standin::add(smsPage_, smsPage_.body(), L"DIV", {{L"id", L"content"}});
        standin::add(smsPage_, content, L"DIV", {{L"id", L"smstip"}}, L"短信将发送到对方手机");
        smsHistory_ = standin::add(smsPage_, smsPage_.body(), L"DIV", {{L"id", L"History"}});
        standin::Node* table =
            standin::add(smsPage_, smsHistory_, L"TABLE", {{L"class", L"history"}});
        smsRows_ = standin::add(smsPage_, table, L"TBODY", {});

        main_ = p_.window(L"StandardFrame", account_ + L"-阿里旺旺2009", nullptr);
        p_.window(L"StandardButton", L"", main_);
        standin::Behaviour toolbar;
        toolbar.onClick = [this](int x, int y) {
            if (x >= smsx_ - 12 && x <= smsx_ + 12 && y >= 0 && y <= 24) {
                p_.after(std::chrono::milliseconds(300), [this] { openSms(); });
            }
        };
        p_.window(L"StandardWindow_FixedToolBar", L"", main_, std::move(toolbar));
        p_.window(L"StandardWindow_FixedToolBar", L"", main_);
        p_.onCommand([this](const std::vector<std::wstring>& w) { command(w); });
    }

  private:
    void command(const std::vector<std::wstring>& w) {
        const std::wstring& verb = w[0];
        if (verb == L"customer" && w.size() > 2) {
            Chat& c = chat(w[1]);
            appendChatMessage(c, w[1], w[2]);
        } else if (verb == L"notice" && w.size() > 2) {
            Chat& c = chat(w[1]);
            c.entries.push_back({true, {}, {}, w[2], {}});
            c.lastBox = render(*c.page, c.content, c.entries.back());
        } else if ((verb == L"reload" || verb == L"newpane" || verb == L"reshape") &&
                   w.size() > 1 && chats_.count(w[1])) {
            showAfresh(chats_[w[1]], verb);
        } else if (verb == L"grow" && w.size() > 2 && chats_.count(w[1])) {
            grow(chats_[w[1]], w[2]);
        } else if (verb == L"flash" && w.size() > 3) {
            const std::wstring name = w[1];
            appendChatMessage(chat(name), name, w[2]);
            p_.after(std::chrono::milliseconds(std::stoi(w[3])), [this, name] { close(name); });
        } else if (verb == L"late" && w.size() > 3) {
            const std::wstring name = w[1];
            const std::wstring text = w[2];
            Chat& c = chats_[name];
            c.window = p_.window(L"StandardFrame", name + L" - " + account_, nullptr);
            p_.after(std::chrono::milliseconds(std::stoi(w[3])), [this, name, text] {
                Chat& late = chats_[name];
                addControls(late, name);
                appendChatMessage(late, name, text);
            });
        } else if (verb == L"disconnect" && w.size() > 1 && chats_.count(w[1])) {
            p_.disconnectPane(chats_[w[1]].pane);
        } else if (verb == L"close" && w.size() > 1) {
            close(w[1]);
        } else if (verb == L"opensms") {
            openSms();
        } else if (verb == L"latesms" && w.size() > 1 && !sms_) {
            sms_ = p_.window(L"StandardFrame", smsTitle(), nullptr);
            const HWND window = sms_;
            p_.after(std::chrono::milliseconds(std::stoi(w[1])), [this, window] {
                if (sms_ == window) addSmsControls();
            });
        } else if (verb == L"closesms" && sms_) {
            DestroyWindow(sms_);
            sms_ = nullptr;
        } else if (verb == L"phone" && w.size() > 2) {
            appendSmsHistory(w[1], w[2]);
        } else if (verb == L"balance" && w.size() > 1) {
            smsCount_ = std::stoi(w[1]);
            if (smsLeft_) SetWindowTextW(smsLeft_, std::to_wstring(smsCount_).c_str());
        }
    }

    void close(const std::wstring& customer) {
        auto it = chats_.find(customer);
        if (it == chats_.end()) return;
        DestroyWindow(it->second.window);
        closedPages_.push_back(std::move(it->second.page));
        chats_.erase(it);
    }

    Chat& chat(const std::wstring& customer) {
        Chat& c = chats_[customer];
        if (c.window) return c;
        c.window = p_.window(L"StandardFrame", customer + L" - " + account_, nullptr);
        addControls(c, customer);
        return c;
    }

    void addControls(Chat& c, const std::wstring& customer) {
        c.page = std::make_unique<Page>();
        c.content = standin::add(*c.page, c.page->body(), L"DIV", {{L"id", L"content"}});
        c.pane = p_.browser(c.window, *c.page);
        // An advertising pane after the history: only the first browser is the chat.
        p_.browser(c.window, adPage_);
        p_.window(L"RichEditComponent", L"", c.window);
        standin::Behaviour input;
        input.onEnter = [this, customer] { sendChat(customer); };
        c.input = p_.window(L"RichEditComponent", L"", c.window, std::move(input));
    }

    // The newest message gets a second text in its content, with a msgid of its own.
    void grow(Chat& c, const std::wstring& text) {
        if (c.entries.empty() || c.entries.back().notice || !c.lastBox) return;
        Entry& e = c.entries.back();
        e.extras.emplace_back(text, nextMsgId());
        standin::add(*c.page, c.lastBox, L"DIV",
                     {{L"class", L"text"}, {L"msgid", e.extras.back().second}}, text);
    }

    void appendChatMessage(Chat& c, const std::wstring& sender, const std::wstring& text) {
        c.entries.push_back({false, sender, standin::clockText(), text, nextMsgId()});
        c.lastBox = render(*c.page, c.content, c.entries.back());
    }

    // The message's content div; nullptr for a notice.
    static standin::Node* render(Page& page, standin::Node* container, const Entry& e) {
        if (e.notice) {
            Page::append(container, page.text(e.text));
            return nullptr;
        }
        standin::Node* message = standin::add(page, container, L"DIV", {{L"id", L"msgelement"}});
        standin::Node* head = standin::add(page, message, L"DIV", {{L"class", L"msghead"}});
        standin::add(page, head, L"SPAN", {{L"id", L"sendername"}}, e.sender);
        standin::add(page, head, L"SPAN", {{L"id", L"msgtime"}}, e.time);
        standin::Node* content = standin::add(page, message, L"DIV", {{L"id", L"msgcontent"}});
        standin::add(page, content, L"DIV", {{L"class", L"text"}, {L"msgid", e.msgid}}, e.text);
        for (const auto& [text, msgid] : e.extras) {
            standin::add(page, content, L"DIV", {{L"class", L"text"}, {L"msgid", msgid}}, text);
        }
        return content;
    }

    // The same conversation drawn anew: in a new document, a new pane or a new
    // container. What readers hold of the old one stays alive but is no longer shown.
    void showAfresh(Chat& c, const std::wstring& how) {
        if (how == L"reshape") {
            Page::clear(c.page->body());
        } else {
            closedPages_.push_back(std::move(c.page));
            c.page = std::make_unique<Page>();
        }
        c.content = standin::add(*c.page, c.page->body(), L"DIV", {{L"id", L"content"}});
        c.lastBox = nullptr;
        for (const Entry& e : c.entries) c.lastBox = render(*c.page, c.content, e);
        if (how == L"reload") p_.showPage(c.pane, *c.page);
        if (how == L"newpane") c.pane = p_.replacePane(c.pane, *c.page);
    }

    void appendSmsHistory(const std::wstring& sender, const std::wstring& text) {
        Page& page = smsPage_;
        standin::Node* row = standin::add(page, smsRows_, L"TR", {{L"id", L"msgelement"}});
        standin::Node* who = standin::add(page, row, L"TD", {});
        standin::add(page, who, L"SPAN", {{L"id", L"sendername"}}, sender);
        standin::add(page, who, L"SPAN", {{L"id", L"msgtime"}}, standin::clockText());
        standin::Node* cell = standin::add(page, row, L"TD", {});
        standin::Node* content = standin::add(page, cell, L"DIV", {{L"id", L"msgcontent"}});
        standin::add(page, content, L"DIV", {{L"msgid", nextMsgId()}}, text);
    }

    void sendChat(const std::wstring& customer) {
        auto it = chats_.find(customer);
        if (it == chats_.end()) return;
        Chat& c = it->second;
        const std::wstring text = Program::text(c.input);
        if (text.empty()) return;
        SetWindowTextW(c.input, L"");
        appendChatMessage(c, account_, text);
        p_.record({L"chat", customer, text});
    }

    std::wstring smsTitle() const {
        return L"发送手机短信 - [" + account_ + L"]" + (bound_ ? L" (已绑定手机)" : L"");
    }

    void openSms() {
        if (sms_) return;
        sms_ = p_.window(L"StandardFrame", smsTitle(), nullptr);
        addSmsControls();
    }

    void addSmsControls() {
        p_.window(L"EditComponent", L"", sms_);
        smsPhone_ = p_.window(L"ComboBoxComponent", L"", sms_);
        p_.browser(sms_, smsPage_);
        smsLeft_ = p_.window(L"EditComponent", std::to_wstring(smsCount_), sms_);
        standin::Behaviour message;
        message.onEnter = [this] { sendSms(); };
        smsMessage_ = p_.window(L"EditComponent", L"", sms_, std::move(message));
        p_.window(L"EditComponent", L"", sms_);
    }

    void sendSms() {
        const std::wstring text = Program::text(smsMessage_);
        if (text.empty()) return;
        SetWindowTextW(smsMessage_, L"");
        appendSmsHistory(account_, text);
        p_.record({L"sms", Program::text(smsPhone_), text});
        if (smsCount_ > 0) --smsCount_;
        SetWindowTextW(smsLeft_, std::to_wstring(smsCount_).c_str());
    }

    std::wstring nextMsgId() {
        return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++msgCount_);
    }

    Program& p_;
    std::wstring account_;
    int smsx_ = 125;
    bool bound_ = true;
    HWND main_ = nullptr;
    HWND sms_ = nullptr;
    HWND smsPhone_ = nullptr;
    HWND smsLeft_ = nullptr;
    HWND smsMessage_ = nullptr;
    int smsCount_ = 20;
    Page smsPage_;
    standin::Node* smsHistory_ = nullptr;
    standin::Node* smsRows_ = nullptr;
    Page adPage_;
    std::map<std::wstring, Chat> chats_;
    std::vector<std::unique_ptr<Page>> closedPages_;
    int msgCount_ = 0;
};

}  // namespace

int main() {
    Program program;
    ChatClient client(program);
    return program.run();
}
