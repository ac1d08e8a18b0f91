/*
 * Implements the Windows host on top of Win32 calls. Clock time points become local SYSTEMTIME
 * values for the locale's date and time formats. Waits keep dispatching this thread's messages,
 * and message boxes pick an owner from the active window. Links must pass a scheme check before
 * ShellExecuteW sees them. Programs are resolved to a full path in the system or Windows folder
 * and started with a command line that appendQuoted builds, so the C runtime reads back the same
 * arguments. The logon-start methods and the program folder all come from executablePath, which
 * grows its buffer until the path fits.
 */
#include "platform/win32/WinHost.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/Text.h"
#include "platform/win32/AnsiText.h"
#include "platform/win32/LogonStart.h"
#include "platform/win32/WinHandles.h"

namespace pelmo::win32 {
namespace {

// Seconds between 1601-01-01 (FILETIME) and 1970-01-01 (system_clock) in 100 ns.
constexpr long long kFileTimeOfUnixEpoch = 116444736000000000LL;

SYSTEMTIME localSystemTime(platform::Host::Clock::time_point t) {
    // Counts 100 ns ticks since the Unix epoch and adds the FILETIME offset. For example, one
    // second after 1970 gives 10,000,000 plus kFileTimeOfUnixEpoch.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
            t.time_since_epoch())
            .count() +
        kFileTimeOfUnixEpoch;
    ULARGE_INTEGER value;
    // Times before the FILETIME origin are clamped to tick 0 rather than wrapping round as
    // unsigned.
    value.QuadPart = static_cast<ULONGLONG>(ticks < 0 ? 0 : ticks);
    FILETIME utc{value.LowPart, value.HighPart};
    SYSTEMTIME utcTime{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(&utc, &utcTime);
    // A null zone means the currently active time zone; if that conversion fails, the UTC time is
    // returned unchanged.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &local)) local = utcTime;
    return local;
}

std::string formatDate(const SYSTEMTIME& st) {
    wchar_t buffer[128] = {};
    const int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 128);
    // The returned count includes the terminating null, so n - 1 drops it. A count of 0 (failure)
    // or 1 (empty text) gives an empty string.
    return n > 1 ? utf8FromWide(std::wstring_view(buffer, n - 1)) : std::string();
}

std::string formatTime(const SYSTEMTIME& st) {
    wchar_t buffer[128] = {};
    const int n = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, 128);
    return n > 1 ? utf8FromWide(std::wstring_view(buffer, n - 1)) : std::string();
}

bool allowedLink(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (platform::text::startsWithNoCase(address, scheme) && address.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

// One argument in the quoting that CommandLineToArgvW and the C runtime undo.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
    // Arguments without whitespace or quotes are appended as they are. An empty argument is still
    // quoted, so it survives as "".
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, plus one more to escape the quote. For a,
        // backslash, quote, b this gives a followed by three backslashes, a quote and b.
        if (c == L'"') backslashes = backslashes * 2 + 1;
        // Backslashes not followed by a quote are literal to the parser, so they are copied in the
        // same number.
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

}  // namespace

platform::Host::Clock::time_point WinHost::now() const { return Clock::now(); }

std::string WinHost::generalDateTime(Clock::time_point t) const {
    const SYSTEMTIME st = localSystemTime(t);
    return formatDate(st) + " " + formatTime(st);
}

std::string WinHost::shortDate(Clock::time_point t) const { return formatDate(localSystemTime(t)); }

platform::CivilDate WinHost::localDate(Clock::time_point t) const {
    const SYSTEMTIME st = localSystemTime(t);
    return {st.wYear, st.wMonth, st.wDay};
}

void WinHost::wait(std::chrono::milliseconds duration) {
    // A zero duration still drains the queue once before returning.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(duration.count());
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return;
        // Sleeps until the deadline or until any input reaches the queue; the loop then dispatches
        // it and checks the deadline again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
    }
}

platform::MessageAnswer WinHost::messageBox(std::string_view text,
                                            platform::MessageButtons buttons) {
    const std::wstring body = wideFromUtf8(text);
    const bool yesNo = buttons == platform::MessageButtons::YesNo;
    // The box belongs to the window the owner works in and stands in front of it: the
    // dialogs stay on top, and a box without an owner would open behind them. With
    // none of ours active, it goes on top of everything.
    HWND owner = GetActiveWindow();
    // An active window that is hidden is not used as owner, so the box is not tied to something
    // the user cannot see.
    if (owner && !IsWindowVisible(owner)) owner = nullptr;
    const UINT style = (yesNo ? MB_YESNO | MB_ICONQUESTION : MB_OK) | MB_SETFOREGROUND |
                       (owner ? 0u : static_cast<UINT>(MB_TOPMOST));
    const int answer = MessageBoxW(owner, body.c_str(), L"pelmo", style);
    // An OK box reports Ok whatever MessageBoxW returned.
    if (!yesNo) return platform::MessageAnswer::Ok;
    // Any result other than IDYES, including a failed call, counts as No.
    return answer == IDYES ? platform::MessageAnswer::Yes : platform::MessageAnswer::No;
}

bool WinHost::openUrl(std::string_view address) {
    if (!allowedLink(address)) return false;
    const std::wstring target = wideFromUtf8(address);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW signals success with a value greater than 32.
    return result > 32;
}

namespace {

// A bare program name in the system folder, then the Windows folder (where Windows
// keeps hh.exe); empty when neither holds it. A name with a folder in it is taken
// as it is.
std::wstring systemProgram(std::wstring_view name) {
    // A name holding a separator or drive colon is returned without checking that it exists.
    if (name.find_first_of(L"\\/:") != std::wstring_view::npos) return std::wstring(name);
    for (UINT(WINAPI * folderOf)(LPWSTR, UINT) :
         {&GetSystemDirectoryW, &GetSystemWindowsDirectoryW}) {
        wchar_t folder[MAX_PATH] = {};
        const UINT n = folderOf(folder, MAX_PATH);
        // A return of MAX_PATH or more means the buffer was too small, so that folder is skipped.
        if (n == 0 || n >= MAX_PATH) continue;
        std::wstring path = std::wstring(folder, n) + L"\\" + std::wstring(name);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // The candidate must exist and must not be a directory.
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return path;
    }
    return {};
}

}  // namespace

bool WinHost::runProgram(std::string_view program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    // The program named in full, so that CreateProcess searches nowhere.
    const std::wstring path = systemProgram(wideFromUtf8(program));
    if (path.empty()) return false;
    // The resolved path, not the name the caller gave, is the first token of the command line.
    std::wstring line = commandLine(utf8FromWide(path), args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // No handles are inherited and default flags are used. CreateProcessW may write into the
    // command line, which is why a mutable buffer is passed.
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return false;
    }
    // The returned handles are taken by UniqueHandle; the started process is not waited for.
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    return true;
}

namespace {

// The running executable's path; empty when the system does not give it.
std::filesystem::path executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the path is truncated, the return value equals the buffer size. A 300-character
        // path first gives 260, so the buffer doubles to 520, then gives 300 and is resized to
        // 300.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::filesystem::path WinHost::programFolder() const {
    const std::filesystem::path exe = executablePath();
    // Falls back to the current directory when the executable's path is unknown.
    return exe.empty() ? std::filesystem::current_path() : exe.parent_path();
}

std::optional<bool> WinHost::startsAtLogon() const {
    const std::filesystem::path exe = executablePath();
    // An unknown executable path yields nullopt, meaning the setting cannot be read.
    if (exe.empty()) return std::nullopt;
    return StartsAtLogon(exe);
}

bool WinHost::setStartsAtLogon(bool on) {
    const std::filesystem::path exe = executablePath();
    return !exe.empty() && SetStartsAtLogon(exe, on);
}

std::string WinHost::fileText(std::string_view utf8) const { return ansiFromUtf8(utf8); }

std::wstring commandLine(std::string_view program, const std::vector<std::string>& args) {
    std::wstring line;
    // The program is quoted by the same rules as each argument, and the pieces are joined by
    // single spaces.
    appendQuoted(line, wideFromUtf8(program));
    for (const auto& arg : args) {
        line += L' ';
        appendQuoted(line, wideFromUtf8(arg));
    }
    return line;
}

}  // namespace pelmo::win32
