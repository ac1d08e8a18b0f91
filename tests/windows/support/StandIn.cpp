#include "support/StandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/AnsiText.h"
#include "platform/win32/WinHandles.h"
#include "platform/win32/WinHost.h"
#include "support/DesktopUp.h"

namespace pelmo::wintest {
namespace {

std::wstring folderOfTests() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    // Keeps the trailing separator so a program name can be appended; with no separator, npos + 1
    // is 0 and the result is empty.
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::wstring freshRecordFile() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"pelmo-standin-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L".txt";
}

constexpr wchar_t kControlClass[] = L"PelmoStandInControl";

struct FindWindowOf {
    DWORD pid;
    std::wstring part;
    HWND found = nullptr;
};

// Returning FALSE stops at the first window of the process whose title contains the part; an empty
// part matches any title.
BOOL CALLBACK matchWindow(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<FindWindowOf*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->pid) return TRUE;
    wchar_t title[512] = {};
    GetWindowTextW(w, title, 512);
    if (std::wstring(title).find(f->part) == std::wstring::npos) return TRUE;
    f->found = w;
    return FALSE;
}

}  // namespace

std::wstring wideOf(std::string_view s) { return win32::wideFromUtf8(s); }

std::string utf8Of(std::wstring_view w) { return win32::utf8FromWide(w); }

bool waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    // holds() is tried before the deadline check, so a zero limit still tests it once. Between
    // tries, queued messages are dispatched and the thread sleeps up to 20 ms or until input
    // arrives.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        if (holds()) return true;
        if (GetTickCount64() >= deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

StandIn::StandIn(const std::wstring& program, const std::vector<std::string>& args)
    : recordFile_(freshRecordFile()) {
    // A leftover file of the same name would add old lines to records().
    DeleteFileW(recordFile_.c_str());
    if (!bringDesktopUp()) ADD_FAILURE() << "the Wine desktop has no message-only parent";
    std::vector<std::string> all = args;
    all.push_back(utf8Of(recordFile_));
    const std::wstring exe = folderOfTests() + program;
    std::wstring line = win32::commandLine(utf8Of(exe), all);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        ADD_FAILURE() << "cannot start " << utf8Of(exe) << ": error " << GetLastError();
        return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    pid_ = started.dwProcessId;
    const std::wstring name = std::to_wstring(pid_);
    waitUntil(
        [&] {
            // The window name is the pid in decimal.
            control_ = findMessageOnly(kControlClass, name.c_str());
            return control_ != nullptr;
        },
        45s);  // a Wine prefix busy with another start can take this long
    if (control_) return;
    // Tells apart an ended process, a control window made top-level, and nothing at all. In each
    // case control_ stays null, so running() is false and commands are dropped.
    DWORD code = 0;
    if (GetExitCodeProcess(process_, &code) && code != STILL_ACTIVE) {
        ADD_FAILURE() << utf8Of(program) << " ended at once with exit code " << code;
    } else if (FindWindowExW(nullptr, nullptr, kControlClass, name.c_str())) {
        ADD_FAILURE() << utf8Of(program)
                      << " came up, but made its control window top-level instead of "
                         "message-only: it started while the Wine desktop was still coming up";
    } else {
        ADD_FAILURE() << utf8Of(program) << " did not come up";
    }
}

StandIn::~StandIn() {
    if (control_) command({"quit"});
    if (process_) {
        // A process still there after 3000 ms is ended with exit code 1.
        if (WaitForSingleObject(process_, 3000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    DeleteFileW(recordFile_.c_str());
}

bool StandIn::hang(std::chrono::milliseconds length) {
    const std::wstring name = L"PelmoStandInHang-" + std::to_wstring(pid_);
    // The event, named by the pid, exists before the command is sent; when it cannot be made, hang
    // is not sent.
    const win32::UniqueHandle begun(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    if (!begun) return false;
    command({"hang", std::to_string(length.count())});
    return WaitForSingleObject(begun.get(), 5000) == WAIT_OBJECT_0;
}

void StandIn::command(const std::vector<std::string>& words) {
    if (!control_) return;
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) joined += '\t';
        joined += words[i];
    }
    // dwData 1 and the bytes without a terminating zero; the call waits up to 10 s for the window
    // to handle it.
    COPYDATASTRUCT data{1, static_cast<DWORD>(joined.size()), joined.data()};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(control_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                        10000, &ignored);
}

std::vector<std::vector<std::string>> StandIn::records() const {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(std::filesystem::path(recordFile_), std::ios::binary);
    std::string line;
    // A missing file gives no records, an empty line an empty record, and a trailing empty field
    // is dropped.
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        out.push_back(fields);
    }
    return out;
}

bool StandIn::waitForRecord(const std::vector<std::string>& fields,
                            std::chrono::milliseconds limit) const {
    return waitUntil(
        [&] {
            for (const auto& r : records()) {
                // Fields compare exactly and in count, so a record with an extra field does not
                // match.
                if (r == fields) return true;
            }
            return false;
        },
        limit);
}

HWND StandIn::topLevel(std::string_view titlePart) const {
    FindWindowOf f{pid_, wideOf(titlePart)};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

}  // namespace pelmo::wintest
