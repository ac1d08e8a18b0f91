/*
 * Runs pelmo.exe as a separate process and drives it from outside through its windows and its
 * settings database. The default constructor copies pelmo.exe and the Skins folder from beside the
 * test executable into a new temporary folder, and the destructor removes that folder. The other
 * constructor uses an installed folder and leaves it in place. put and stored write and read the
 * config table of db/config.db in that folder with SQLite. start launches the process with the
 * folder as its working directory and waits for its main window. The window lookups match
 * top-level windows of that process, or descendants of a given window, by class and optional text
 * or id.
 */
#include "support/DesktopProgram.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <utility>

#include "store/ConfigStore.h"
#include "support/DesktopUp.h"
#include "support/StandIn.h"
#include "support/TestHost.h"

namespace pelmo::wintest {

namespace {

// The folder of the running test executable, which is where pelmo.exe and Skins are copied from.
std::filesystem::path testFolder() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path();
}

// SQLite takes file names in UTF-8, not in the system's code page.
std::string utf8(const std::filesystem::path& file) {
    // u8string holds char8_t units, and copying them byte for byte into a std::string keeps the
    // UTF-8 encoding unchanged.
    const std::u8string name = file.u8string();
    return {name.begin(), name.end()};
}

// Search state handed to the enumeration callbacks through LPARAM. found stays null when no window
// matches, and findChild ignores pid.
struct Search {
    DWORD pid;
    const wchar_t* className;
    std::wstring_view title;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match. An empty title matches any window text,
// and class names are compared case-insensitively.
BOOL CALLBACK findTopLevel(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    if (pid == s->pid && lstrcmpiW(cls, s->className) == 0 &&
        (s->title.empty() || DesktopProgram::text(w) == s->title)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The same test as findTopLevel without the process check. EnumChildWindows also visits
// grandchildren, so the match can be any descendant.
BOOL CALLBACK findChild(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<Search*>(l);
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    if (lstrcmpiW(cls, s->className) == 0 &&
        (s->title.empty() || DesktopProgram::text(w) == s->title)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DesktopProgram::DesktopProgram() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id and tick count in the name keep test processes running at the same time from
    // sharing a folder.
    folder_ =
        std::filesystem::path(temp) / (L"pelmo-exe-" + std::to_wstring(GetCurrentProcessId()) +
                                       L"-" + std::to_wstring(GetTickCount()));
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(testFolder() / "pelmo.exe", folder_ / "pelmo.exe");
    std::filesystem::copy(testFolder() / "Skins", folder_ / "Skins",
                          std::filesystem::copy_options::recursive);
}

DesktopProgram::DesktopProgram(std::filesystem::path installed)
    : folder_(std::move(installed)), ownsFolder_(false) {}

DesktopProgram::~DesktopProgram() {
    if (process_.hProcess) {
        // Closed from outside, as the system does at log-off; killed if it hangs.
        if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
        // If the process has not ended 5 s after WM_CLOSE, or no main window was known, it is
        // terminated. The second wait lets termination finish before the handles are closed.
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    if (ownsFolder_) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

// Replaces the setting: it first deletes every row with this type and name, which match
// case-insensitively through the column collation, then inserts one row. Repeated puts therefore
// leave a single value. A failed open ends the function through ASSERT_EQ.
void DesktopProgram::put(const std::string& key, const std::string& value,
                         const std::string& type) {
    sqlite3* db = nullptr;
    std::filesystem::create_directories(folder_ / "db");
    ASSERT_EQ(sqlite3_open(utf8(folder_ / "db" / "config.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(
        db,
        "CREATE TABLE IF NOT EXISTS config(entryName TEXT COLLATE NOCASE, propertyType TEXT "
        "COLLATE NOCASE, propertyName TEXT COLLATE NOCASE, propertyValue TEXT)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM config WHERE propertyType = ?1 AND propertyName = ?2", -1,
                       &st, nullptr);
    sqlite3_bind_text(st, 1, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    // Every row of the store is an entry "global".
    const std::string entry = "global";
    sqlite3_prepare_v2(db, "INSERT INTO config VALUES (?1, ?2, ?3, ?4)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, entry.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, value.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void DesktopProgram::put(std::initializer_list<std::pair<std::string, std::string>> settings) {
    // Each pair goes through put with its default type.
    for (const auto& [key, value] : settings) put(key, value);
}

// Returns an empty string when the database, the table or a row with that name is missing. The
// match ignores propertyType, so if several rows share the name, the first row SQLite returns
// wins.
std::string DesktopProgram::stored(const std::string& key) const {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(utf8(folder_ / "db" / "config.db").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT propertyValue FROM config WHERE propertyName = ?1 COLLATE NOCASE", -1,
                &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                if (const auto* t = sqlite3_column_text(st, 0))
                    value = reinterpret_cast<const char*>(t);
            }
            sqlite3_finalize(st);
        }
    }
    // sqlite3_close accepts a null handle, so this also covers a failed open.
    sqlite3_close(db);
    return value;
}

bool DesktopProgram::waitForStored(const std::string& key, const std::string& value,
                                   std::chrono::milliseconds limit) const {
    // Polls every 250 ms, and the value is checked before the deadline. With a limit of 1000 ms,
    // reads happen at about 0, 250, 500, 750 and 1000 ms, and the last one is still checked before
    // the function gives up.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        if (stored(key) == value) return true;
        if (GetTickCount64() >= deadline) return false;
        // A predicate that never holds makes waitUntil serve as a 250 ms pause.
        waitUntil([] { return false; }, 250ms);
    }
}

bool DesktopProgram::start(const std::wstring& arguments) {
    bringDesktopUp();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const auto program = folder_ / "pelmo.exe";
    // CreateProcessW takes lpCommandLine as the whole line, so the quoted program path is repeated
    // as the first argument. line.data() gives the writable buffer the call requires.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.c_str(), &startup, &process_))
        return false;
    // start succeeds only once a visible Pelmo_Form1 window of this process appears within 20 s,
    // and main_ is kept for later messages.
    waitUntil(
        [this] {
            main_ = topLevel(L"Pelmo_Form1");
            return main_ && IsWindowVisible(main_);
        },
        20s);
    return main_ && IsWindowVisible(main_);
}

// Kills the process without closing its window. It then resets process_ and main_ so that
// running(), waitForEnd and the destructor see no process.
void DesktopProgram::terminate() {
    if (!process_.hProcess) return;
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    process_ = {};
    main_ = nullptr;
}

// Launches a second instance without arguments. Returns its exit code, STILL_ACTIVE if it was
// still running after limitMs (it is then terminated), or 0xFFFFFFFF if it could not be started.
DWORD DesktopProgram::startSecondAndWait(DWORD limitMs) {
    bringDesktopUp();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION second{};
    const auto program = folder_ / "pelmo.exe";
    std::wstring line = L"\"" + program.wstring() + L"\"";
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.c_str(), &startup, &second))
        return static_cast<DWORD>(-1);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(second.hProcess, limitMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(second.hProcess, &code);
    else
        TerminateProcess(second.hProcess, 1);
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
    return code;
}

bool DesktopProgram::running() const {
    DWORD code = 0;
    return process_.hProcess && GetExitCodeProcess(process_.hProcess, &code) &&
           code == STILL_ACTIVE;
}

HWND DesktopProgram::topLevel(const wchar_t* className, std::wstring_view title) const {
    Search s{process_.dwProcessId, className, title, nullptr};
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The 0 pid is not used by findChild.
HWND DesktopProgram::child(HWND parent, const wchar_t* className, std::wstring_view text) {
    Search s{0, className, text, nullptr};
    EnumChildWindows(parent, findChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Returns the first descendant whose control id equals id, or null if there is none.
HWND DesktopProgram::childById(HWND parent, int id) {
    struct ById {
        int id;
        HWND found;
    } s{id, nullptr};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM l) -> BOOL {
            auto* b = reinterpret_cast<ById*>(l);
            if (GetDlgCtrlID(w) != b->id) return TRUE;
            b->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::wstring DesktopProgram::text(HWND window) {
    const LRESULT n = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One extra character leaves room for the terminator that WM_GETTEXT writes, and the string is
    // then cut back to the reported length.
    std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(n));
    return t;
}

// The status line is read from the first Edit descendant of the main window.
std::wstring DesktopProgram::statusText() const { return text(child(main_, L"Edit")); }

HWND DesktopProgram::messageBox(std::wstring* content) const {
    // #32770 is the dialog class that message boxes use; the box must belong to this process and
    // be titled "pelmo".
    HWND box = topLevel(L"#32770", L"pelmo");
    if (box && content) {
        // The box's text is its static control with an id of 0xFFFF.
        HWND label = GetDlgItem(box, 0xFFFF);
        *content = label ? text(label) : std::wstring();
    }
    return box;
}

// Waits up to limit for the box and reads its text. It then posts WM_COMMAND with the button id
// (IDOK is 1) and waits up to 5 s for the box to close. Returns nullopt if no box appeared.
std::optional<std::wstring> DesktopProgram::answerBox(int button, std::chrono::milliseconds limit) {
    HWND box = nullptr;
    std::wstring said;
    if (!waitUntil([&] { return (box = messageBox(&said)) != nullptr; }, limit))
        return std::nullopt;
    PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    waitUntil([&] { return !IsWindow(box); }, 5s);
    return said;
}

void DesktopProgram::command(int number) const {
    // Menu command ids start at 40000, so command(3) posts id 40003 to the main window.
    constexpr int kCommandBase = 40000;
    PostMessageW(main_, WM_COMMAND, static_cast<WPARAM>(kCommandBase + number), 0);
}

// Returns nullopt when there is no process or it is still running after limit. Otherwise it
// returns the exit code and clears main_, because that window is gone. The handles stay open for
// the destructor.
std::optional<DWORD> DesktopProgram::waitForEnd(std::chrono::milliseconds limit) {
    if (!process_.hProcess ||
        WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    main_ = nullptr;
    return code;
}

}  // namespace pelmo::wintest
