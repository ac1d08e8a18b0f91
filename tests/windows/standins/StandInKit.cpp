#include "StandInKit.h"

#include <oleacc.h>
#include <shellapi.h>
#include <windowsx.h>

#include "platform/win32/AnsiText.h"

namespace standin {
namespace {

constexpr wchar_t kCommandClass[] = L"PelmoStandInControl";
constexpr UINT kHangMessage = WM_APP + 1;
constexpr GUID kIidHtmlDocument = {
    0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};

// Only carriage return, line feed and tab are escaped, so each record stays one line and tabs
// between fields are unambiguous. For example, a field "a<TAB>b" is written as a\tb.
std::wstring escaped(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        if (c == L'\r') {
            out += L"\\r";
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\t') {
            out += L"\\t";
        } else {
            out += c;
        }
    }
    return out;
}

// Splits on every tab and always returns at least one word. "hang<TAB>500" gives {"hang", "500"},
// "" gives {""} and "a<TAB>" gives {"a", ""}, so words[0] always exists.
std::vector<std::wstring> split(const std::wstring& s) {
    std::vector<std::wstring> words;
    size_t start = 0;
    for (;;) {
        const size_t tab = s.find(L'\t', start);
        words.push_back(s.substr(start, tab - start));
        if (tab == std::wstring::npos) return words;
        start = tab + 1;
    }
}

}  // namespace

std::wstring wide(std::string_view s) { return pelmo::win32::wideFromUtf8(s); }

std::string utf8(std::wstring_view w) { return pelmo::win32::utf8FromWide(w); }

// Local time as "(HH:MM:SS)", for example "(09:05:03)".
std::wstring clockText() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t buffer[32];
    swprintf(buffer, 32, L"(%02u:%02u:%02u)", t.wHour, t.wMinute, t.wSecond);
    return buffer;
}

Program::Program() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Stays 0 if registration fails, and handle checks for that before comparing messages against
    // it.
    getObjectMessage_ = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Starts at 1 to skip the program path, so args_ holds only the real arguments.
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
    LocalFree(argv);
    if (!args_.empty()) recordFile_ = args_.back();
    // Named only once the program's windows are up (see run()): a test that finds it
    // by name finds them too.
    commandWindow_ = window(kCommandClass, L"", HWND_MESSAGE);
}

Program::~Program() { CoUninitialize(); }

HWND Program::window(const std::wstring& className, const std::wstring& title, HWND parent,
                     Behaviour behaviour) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    bool known = false;
    // A class is registered once per name, with windowProc as its procedure for every window.
    for (const auto& c : registered_) known = known || c == className;
    if (!known) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.lpszClassName = className.c_str();
        RegisterClassExW(&wc);
        registered_.push_back(className);
    }
    // Each Behaviour lives on the heap, so its address stays valid as behaviours_ grows. It
    // travels to windowProc as the creation parameter.
    behaviours_.push_back(std::make_unique<Behaviour>(std::move(behaviour)));
    Behaviour* b = behaviours_.back().get();
    b->owner = this;
    // HWND_MESSAGE and null both count as not a child. Only a real null parent gives a visible
    // top-level window, shown without taking focus.
    const bool child = parent != nullptr && parent != HWND_MESSAGE;
    const DWORD style = child ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    HWND w = CreateWindowExW(0, className.c_str(), title.c_str(), style, 0, 0, 400, 300, parent,
                             nullptr, instance, b);
    if (!child && parent == nullptr) ShowWindow(w, SW_SHOWNOACTIVATE);
    return w;
}

HWND Program::browser(HWND parent, Page& page) {
    // A three-level chain of window classes. Only the innermost window carries the page, so only
    // it answers WM_HTML_GETOBJECT.
    HWND embedding = window(L"Shell Embedding", L"", parent);
    HWND view = window(L"Shell DocObject View", L"", embedding);
    Behaviour b;
    b.page = &page;
    b.window = showIn(nullptr, page);
    return window(L"Internet Explorer_Server", L"", view, std::move(b));
}

void Program::showPage(HWND pane, Page& page) {
    // Windows without a page, such as the outer chain levels, are ignored.
    auto* b = reinterpret_cast<Behaviour*>(GetWindowLongPtrW(pane, GWLP_USERDATA));
    if (!b || !b->page) return;
    b->page = &page;
    // The pane's existing window object is reused, so anyone already holding it sees the new
    // page's document.
    b->window = showIn(b->window, page);
}

void Program::disconnectPane(HWND pane) {
    auto* b = reinterpret_cast<Behaviour*>(GetWindowLongPtrW(pane, GWLP_USERDATA));
    if (!b || !b->page) return;
    b->page->disconnect();
    // The window object is not among the page's objects, so it is disconnected separately.
    if (b->window) CoDisconnectObject(b->window, 0);
}

HWND Program::replacePane(HWND pane, Page& page) {
    // The replacement is created under the same view, with a new window object, so earlier holders
    // keep the old one.
    HWND view = GetParent(pane);
    DestroyWindow(pane);
    Behaviour b;
    b.page = &page;
    b.window = showIn(nullptr, page);
    return window(L"Internet Explorer_Server", L"", view, std::move(b));
}

void Program::record(const std::vector<std::wstring>& fields) {
    std::wstring line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += L'\t';
        line += escaped(fields[i]);
    }
    const std::string bytes = utf8(line) + "\n";
    // The file is opened and closed on each call in append mode, sharing read and write so a test
    // can read lines as they land. If the open fails, the line is dropped.
    HANDLE f =
        CreateFileW(recordFile_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

void Program::after(std::chrono::milliseconds delay, std::function<void()> fn) {
    const UINT_PTR id = nextTimer_++;
    timers_[id] = std::move(fn);
    // A delay of zero or less becomes 1 ms. Ids come from nextTimer_, so each pending call has its
    // own timer on the command window.
    SetTimer(commandWindow_, id, static_cast<UINT>(delay.count() > 0 ? delay.count() : 1), nullptr);
}

void Program::onCommand(std::function<void(const std::vector<std::wstring>&)> handler) {
    commandHandler_ = std::move(handler);
}

std::wstring Program::text(HWND w) {
    const int n = GetWindowTextLengthW(w);
    // Leaves room for the terminator, then shrinks to the count actually copied, which may be less
    // than n.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(w, s.data(), n + 1)));
    return s;
}

int Program::run() {
    // The title is set only now, so a test that finds the command window by its title finds every
    // window already created.
    SetWindowTextW(commandWindow_, std::to_wstring(GetCurrentProcessId()).c_str());
    MSG msg;
    // Ends on WM_QUIT (0) and also on an error (-1).
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

LRESULT CALLBACK Program::windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        // WM_NCCREATE is among the first messages a window gets. Messages before it find no
        // Behaviour and go to DefWindowProc.
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* b = reinterpret_cast<Behaviour*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    if (!b || !b->owner) return DefWindowProcW(w, msg, wp, lp);
    return b->owner->handle(w, msg, wp, lp, b);
}

LRESULT Program::handle(HWND w, UINT msg, WPARAM wp, LPARAM lp, Behaviour* b) {
    if (msg == WM_KEYDOWN && wp == VK_RETURN && b->onEnter) {
        b->onEnter();
        return 0;
    }
    if (msg == WM_LBUTTONUP && b->onClick) {
        b->onClick(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    }
    // These only count reads across all of the program's windows; the message still reaches
    // DefWindowProc below.
    if (msg == WM_GETTEXT) ++textReads_;
    if (msg == WM_GETTEXTLENGTH) ++lengthReads_;
    if (msg == getObjectMessage_ && getObjectMessage_ != 0 && b->page) {
        // LresultFromObject marshals the document for the requesting process, using the wParam it
        // was sent.
        return LresultFromObject(kIidHtmlDocument, wp, b->page->document());
    }
    if (w == commandWindow_ && msg == kHangMessage) {
        // Tells a test waiting for it that the hang begins now.
        const std::wstring name = L"PelmoStandInHang-" + std::to_wstring(GetCurrentProcessId());
        if (HANDLE begun = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
            SetEvent(begun);
            CloseHandle(begun);
        }
        // Blocks this thread, and so every window of the program, for wp milliseconds.
        Sleep(static_cast<DWORD>(wp));
        return 0;
    }
    if (w == commandWindow_ && msg == WM_TIMER) {
        // Killed first so each timer fires once. The function is moved out and erased before it
        // runs, so it may schedule new timers through after().
        KillTimer(w, wp);
        auto it = timers_.find(wp);
        if (it != timers_.end()) {
            auto fn = std::move(it->second);
            timers_.erase(it);
            fn();
        }
        return 0;
    }
    if (w == commandWindow_ && msg == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        const auto words =
            split(wide(std::string_view(static_cast<const char*>(data->lpData), data->cbData)));
        if (words[0] == L"quit") {
            PostQuitMessage(0);
        } else if (words[0] == L"textreads") {
            record({L"textreads", std::to_wstring(textReads_), std::to_wstring(lengthReads_)});
        } else if (words[0] == L"hang" && words.size() > 1) {
            // The test's send returns first; then this thread stops answering, ahead
            // of anything the test posts after this command.
            PostMessageW(commandWindow_, kHangMessage, std::stoul(words[1]), 0);
        } else if (commandHandler_) {
            commandHandler_(words);
        }
        // TRUE tells the sender the data was handled, for every command including unknown ones.
        return TRUE;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace standin
