#include "platform/win32/ConsoleLoop.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/AnsiText.h"

namespace pelmo::win32 {
namespace {

bool isConsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

}  // namespace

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

    for (bool running = true; running;) {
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
        const DWORD woke = MsgWaitForMultipleObjects(console ? 1 : 0, console ? &in : nullptr,
                                                     FALSE, timeout, QS_ALLINPUT);
        if (console && woke == WAIT_OBJECT_0) running = serveConsole();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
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
