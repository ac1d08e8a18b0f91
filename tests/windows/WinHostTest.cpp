// The Windows host: command lines, links, programs, the user's date forms, waits.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include <set>

#include "platform/win32/WinHost.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

using namespace std::chrono_literals;

// The arguments the C runtime of the started program would see.
std::vector<std::string> argumentsOf(const std::wstring& line) {
    int argc = 0;
    // CommandLineToArgvW splits the line into arguments and returns a single allocation, which one
    // LocalFree releases.
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(utf8Of(argv[i]));
    LocalFree(argv);
    return args;
}

TEST(WinHostTest, CommandLinesGiveBackExactlyTheArguments) {
    // Each case is the program followed by its arguments. The cases cover an empty argument,
    // spaces, embedded quotes, trailing backslashes, leading double backslashes before a quote,
    // non-ASCII text and a lone tab.
    const std::vector<std::string> cases[] = {
        {"hh.exe", "help.chm"},
        {"C:\\Program Files\\notepad.exe", "C:\\log dir\\log.txt"},
        {"p.exe", "", "a b", "say \"hi\"", "trailing\\", "dir with space\\", "\\\\server\\\"x"},
        {"p.exe", "日志 文件.txt", "\t"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> args(c.begin() + 1, c.end());
        // The round trip must give back the program as well, as element zero.
        EXPECT_EQ(argumentsOf(win32::commandLine(c[0], args)), c);
    }
}

TEST(WinHostTest, OnlyWebAndMailLinksAreOpened) {
    win32::WinHost host;
    for (const char* refused :
         {"", "http://", "C:\\windows\\notepad.exe", "file:///C:/windows/notepad.exe",
          "notepad.exe", "javascript:alert(1)", "\\\\server\\share\\run.exe"}) {
        EXPECT_FALSE(host.openUrl(refused)) << refused;
    }
}

TEST(WinHostTest, AStartedProgramGetsItsArgumentsIntact) {
    win32::WinHost host;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto program = std::filesystem::path(self).parent_path() / "aliim.exe";
    // The account has a space, a quote and a trailing backslash, and all of them must reach the
    // started program unchanged.
    const std::string account = "店 铺\"1\\";
    const std::string record =
        (std::filesystem::temp_directory_path() / "pelmo-runprogram.txt").string();
    ASSERT_TRUE(host.runProgram(program.string(), {account, record}));

    HWND main = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        // The started program titles its StandardFrame window with the account, so finding the
        // exact title shows the account arrived intact.
        main = FindWindowW(L"StandardFrame", wideOf(account + "-阿里旺旺2009").c_str());
        return main != nullptr;
    }));
    DWORD pid = 0;
    if (main) GetWindowThreadProcessId(main, &pid);
    // If no window was found, pid stays 0, OpenProcess fails and nothing is terminated.
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        TerminateProcess(p, 0);
        WaitForSingleObject(p, 5000);
        CloseHandle(p);
    }
    // A program that cannot be found makes runProgram return false.
    EXPECT_FALSE(host.runProgram("no-such-program-here.exe", {}));
}

// Processes of the program file name, by id.
std::set<DWORD> processesNamed(const std::wstring& name) {
    std::set<DWORD> ids;
    // The name is matched without regard to case against the executable file name only. A failed
    // snapshot makes Process32FirstW fail, which leaves the set empty.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) ids.insert(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

// This reads the process's full image path and then ends the process, so no copy is left running.
// An empty path means the process could not be opened or queried.
std::filesystem::path imageOf(DWORD pid) {
    std::filesystem::path image;
    if (HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                               FALSE, pid)) {
        wchar_t path[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(p, 0, path, &size)) image = path;
        TerminateProcess(p, 0);
        WaitForSingleObject(p, 5000);
        CloseHandle(p);
    }
    return image;
}

std::wstring upper(std::wstring s) {
    // The string is uppercased in place, so folder comparisons ignore case.
    CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// The viewers of the log and the help are the system's: a program of the same name
// beside Pelmo or in the current folder, where a search would find it first, is
// never the one started.
TEST(WinHostTest, TheSystemsProgramsComeFromTheSystemsFolders) {
    win32::WinHost host;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto beside = std::filesystem::path(self).parent_path();
    wchar_t system[MAX_PATH] = {};
    wchar_t windows[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    for (const std::wstring name : {L"notepad.exe", L"hh.exe"}) {
        SCOPED_TRACE(utf8Of(name));
        std::vector<std::filesystem::path> planted;
        // The helper program is copied under the system name beside the test and into the current
        // folder. Files that already exist are skipped, and only copies made here are removed
        // afterwards.
        for (const auto& folder : {beside, std::filesystem::current_path()}) {
            if (std::filesystem::exists(folder / name)) continue;
            std::filesystem::copy_file(beside / "aliim.exe", folder / name);
            planted.push_back(folder / name);
        }
        // Processes already running under the name are left out, so the new one is found by its
        // id.
        const auto before = processesNamed(name);
        const bool started = host.runProgram(utf8Of(name), {"planted", "pelmo-planted.txt"});
        DWORD pid = 0;
        waitUntil([&] {
            for (DWORD id : processesNamed(name))
                if (!before.count(id)) pid = id;
            return pid != 0;
        });
        const std::filesystem::path image = pid ? imageOf(pid) : std::filesystem::path();
        // The planted copies are removed before the assertions, so a failing ASSERT does not leave
        // them behind.
        for (const auto& file : planted) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
        ASSERT_TRUE(started);
        ASSERT_NE(pid, 0u);
        // The image folder, uppercased, must be the system or Windows folder; a planted copy would
        // report the test's folder or the current one instead.
        const std::wstring folder = upper(image.parent_path().wstring());
        EXPECT_TRUE(folder == upper(system) || folder == upper(windows)) << image;
        // A planted copy would have titled a window with its first argument, planted.
        EXPECT_FALSE(FindWindowW(L"StandardFrame", L"planted-阿里旺旺2009"));
    }
}

TEST(WinHostTest, DatesComeInTheUsersFormsForTheLocalDay) {
    win32::WinHost host;
    // Noon UTC is the same calendar day in every time zone within eleven hours.
    const auto noon = std::chrono::sys_days{std::chrono::year{2010} / 5 / 6} + 12h;
    EXPECT_EQ(host.localDate(noon), (platform::CivilDate{2010, 5, 6}));
    const std::string date = host.shortDate(noon);
    const auto year = date.find("2010");
    ASSERT_NE(year, std::string::npos) << date;
    // The first 5 must come before the last 6, as in 2010/5/6 or 5/6/2010.
    EXPECT_LT(date.find('5'), date.rfind('6')) << date;
    const std::string both = host.generalDateTime(noon);
    // The result must begin with the short date and a space, then at least five more characters
    // for the time, as in 12:00.
    EXPECT_EQ(both.rfind(date + " ", 0), 0u) << both;
    EXPECT_GT(both.size(), date.size() + 5) << both;
}

TEST(WinHostTest, FilesGetTextInTheAnsiCodePage) {
    win32::WinHost host;
    // The expected bytes are the text in the ANSI code page they were made for; the ASCII date
    // prefix stays byte for byte the same.
    EXPECT_EQ(host.fileText("2010-5-6 清除日志信息成功！"),
              "2010-5-6 \xC7\xE5\xB3\xFD\xC8\xD5\xD6\xBE\xD0\xC5\xCF\xA2\xB3\xC9\xB9\xA6\xA3\xA1");
}

TEST(WinHostTest, AWaitServesThisThreadsWindowsMeanwhile) {
    win32::WinHost host;
    WNDCLASSW probe{};
    // The lambda captures nothing, so it converts to a window procedure. On WM_APP it marks the
    // window through its user data.
    probe.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_APP) SetWindowLongPtrW(w, GWLP_USERDATA, 1);
        return DefWindowProcW(w, m, wp, lp);
    };
    probe.lpszClassName = L"PelmoWaitProbe";
    RegisterClassW(&probe);
    // HWND_MESSAGE makes a message-only window owned by this thread, so only this thread's message
    // pumping can deliver the post.
    HWND w = CreateWindowExW(0, L"PelmoWaitProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    PostMessageW(w, WM_APP, 0, 0);
    const ULONGLONG start = GetTickCount64();
    // wait must last about 50 ms, with 40 allowing for tick granularity, and must also pump this
    // thread's messages, so the posted WM_APP has been handled by the time it returns.
    host.wait(50ms);
    EXPECT_GE(GetTickCount64() - start, 40u);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1) << "the posted message waited";
    DestroyWindow(w);
}

}  // namespace
}  // namespace pelmo::wintest
