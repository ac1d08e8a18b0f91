// Stand-in for Fetion 2010: a main window and a chat window with the owner's phone
// account, whose history box gets an entry for every message either side sends
// ("<account> (HH:MM:SS)" CR LF text CR LF).
//
// fetionfx.exe <local account> <remote account> <record file>
// Records: "fetion <text>" for every message sent to the phone. Commands:
// "phone <text>" (the phone writes), "close" (the chat window closes), "reopen <ms>"
// (the chat window closes and a new one shows, its boxes ms later), "hang <ms>",
// "quit".
#include "StandInKit.h"

namespace {

using standin::Program;

constexpr wchar_t kFormsWindow[] = L"WindowsForms10.Window.8.app.0.33c0d9d";
constexpr wchar_t kRichEdit[] = L"WindowsForms10.RICHEDIT50W.app.0.33c0d9d";

class Fetion {
  public:
    explicit Fetion(Program& program) : p_(program) {
        const auto& args = p_.args();
        local_ = args.size() > 2 ? args[0] : L"local";
        remote_ = args.size() > 2 ? args[1] : L"remote";
        p_.window(kFormsWindow, L"Fetion 2010", nullptr);
        openChat(0);
        p_.onCommand([this](const std::vector<std::wstring>& w) {
            if (w[0] == L"phone" && w.size() > 1) {
                appendEntry(remote_, w[1]);
            } else if (w[0] == L"close" && chat_) {
                closeChat();
            } else if (w[0] == L"reopen" && w.size() > 1) {
                closeChat();
                openChat(std::stoi(w[1]));
            }
        });
    }

  private:
    // The chat window, its boxes boxesAfterMs later (0: at once).
    void openChat(int boxesAfterMs) {
        chat_ = p_.window(kFormsWindow, L"与 " + remote_ + L" 对话中", nullptr);
        if (boxesAfterMs <= 0) {
            addBoxes();
            return;
        }
        const HWND window = chat_;
        p_.after(std::chrono::milliseconds(boxesAfterMs), [this, window] {
            if (chat_ == window) addBoxes();
        });
    }

    void addBoxes() {
        p_.window(L"WindowsForms10.BUTTON.app.0.33c0d9d", L"发送", chat_);
        history_ = p_.window(kRichEdit, L"", chat_);
        p_.window(kRichEdit, L"", chat_);
        standin::Behaviour input;
        input.onEnter = [this] { send(); };
        input_ = p_.window(kRichEdit, L"", chat_, std::move(input));
        p_.window(kRichEdit, L"", chat_);
    }

    void closeChat() {
        if (chat_) DestroyWindow(chat_);
        chat_ = history_ = input_ = nullptr;
    }

    void appendEntry(const std::wstring& who, const std::wstring& text) {
        if (!history_) return;
        const std::wstring entry = who + L" " + standin::clockText() + L"\r\n" + text + L"\r\n";
        SetWindowTextW(history_, (Program::text(history_) + entry).c_str());
    }

    void send() {
        const std::wstring text = Program::text(input_);
        if (text.empty()) return;
        SetWindowTextW(input_, L"");
        appendEntry(local_, text);
        p_.record({L"fetion", text});
    }

    Program& p_;
    std::wstring local_;
    std::wstring remote_;
    HWND chat_ = nullptr;
    HWND history_ = nullptr;
    HWND input_ = nullptr;
};

}  // namespace

int main() {
    Program program;
    Fetion fetion(program);
    return program.run();
}
