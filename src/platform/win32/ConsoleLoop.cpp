#include "platform/win32/ConsoleLoop.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/win32/AnsiText.h"

namespace pelmo::win32 {
namespace {

bool isConsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// The console control handler runs on a thread of its own and can reach only
// these: it asks the loop to end and waits (bounded) until the loop has saved.
HANDLE endRequested = nullptr;
HANDLE endDone = nullptr;

BOOL WINAPI onConsoleControl(DWORD) {
    if (!endRequested) return FALSE;
    SetEvent(endRequested);
    // The system ends the process soon after a close, log-off or shutdown event
    // returns; give the loop time to finish the end handler first.
    WaitForSingleObject(endDone, 4000);
    return TRUE;
}

struct EventHandle {
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~EventHandle() {
        if (h) CloseHandle(h);
    }
    EventHandle() = default;
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;
};

}  // namespace

// A hidden top-level window: a program that uses user32 hears of log-off and
// shutdown through WM_ENDSESSION to its windows, not through the console.
struct EndWindow {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_QUERYENDSESSION) return TRUE;
        if (msg == WM_ENDSESSION) {
            auto* loop = reinterpret_cast<TimerLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (wParam && loop) loop->end();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    explicit EndWindow(TimerLoop* loop) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &EndWindow::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelmoConsoleEnd";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
        if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop));
    }
    ~EndWindow() {
        if (hwnd) DestroyWindow(hwnd);
    }
    EndWindow(const EndWindow&) = delete;
    EndWindow& operator=(const EndWindow&) = delete;

    HWND hwnd = nullptr;
};

void TimerLoop::onEnd(std::function<void()> handler) { endHandler_ = std::move(handler); }

void TimerLoop::end() {
    if (ended_) return;
    ended_ = true;
    if (endHandler_) endHandler_();
}

void TimerLoop::every(std::chrono::milliseconds interval, std::function<void()> handler) {
    timers_.push_back({interval, std::move(handler), {}});
}

void TimerLoop::onKey(std::function<bool(wchar_t)> handler) { keyHandler_ = std::move(handler); }

bool TimerLoop::serveConsole() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    INPUT_RECORD records[32];
    DWORD count = 0;
    DWORD pending = 0;
    while (GetNumberOfConsoleInputEvents(in, &pending) && pending > 0 &&
           ReadConsoleInputW(in, records, 32, &count)) {
        for (DWORD i = 0; i < count; ++i) {
            const auto& r = records[i];
            if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
            const wchar_t c = r.Event.KeyEvent.uChar.UnicodeChar;
            if (c != 0 && keyHandler_ && !keyHandler_(c)) return false;
        }
    }
    return true;
}

void TimerLoop::run() {
    using Clock = std::chrono::steady_clock;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const bool console = keyHandler_ && isConsole(in);
    DWORD savedMode = 0;
    if (console) {
        // Ctrl+C is read as a key, so the program can ask before it ends.
        GetConsoleMode(in, &savedMode);
        SetConsoleMode(in, savedMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT |
                                                           ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    }
    const auto start = Clock::now();
    for (auto& t : timers_) t.due = start + t.interval;

    EventHandle requested;
    EventHandle done;
    std::unique_ptr<EndWindow> window;
    if (endHandler_) {
        endRequested = requested.h;
        endDone = done.h;
        SetConsoleCtrlHandler(onConsoleControl, TRUE);
        window = std::make_unique<EndWindow>(this);
    }
    HANDLE waitFor[2] = {};
    DWORD waitCount = 0;
    if (console) waitFor[waitCount++] = in;
    if (endHandler_) waitFor[waitCount++] = requested.h;

    for (bool running = true; running && !ended_;) {
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
        const auto now = Clock::now();
        if (next != timers_.end() && next->due <= now) {
            next->handler();
            const auto after = Clock::now();
            next->due += next->interval;
            if (next->due <= after) {
                next->due = after + next->interval;
            }
            continue;
        }
        const DWORD timeout =
            next == timers_.end()
                ? INFINITE
                : static_cast<DWORD>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(next->due - now)
                          .count() +
                      1);
        const DWORD woke = MsgWaitForMultipleObjects(waitCount, waitCount ? waitFor : nullptr,
                                                     FALSE, timeout, QS_ALLINPUT);
        if (console && woke == WAIT_OBJECT_0) running = serveConsole();
        if (endHandler_ && woke == WAIT_OBJECT_0 + waitCount - 1) {
            end();
            SetEvent(done.h);
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (endHandler_) {
        SetConsoleCtrlHandler(onConsoleControl, FALSE);
        endRequested = nullptr;
        endDone = nullptr;
        // A control event that came after the end still finds the loop done.
        SetEvent(done.h);
    }
    if (console) SetConsoleMode(in, savedMode);
}

void writeConsoleLine(std::string_view utf8) {
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.remove_suffix(1);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (isConsole(out)) {
        std::wstring wide = wideFromUtf8(utf8);
        wide += L"\r\n";
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string line(utf8);
    line += "\r\n";
    DWORD written = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace pelmo::win32
