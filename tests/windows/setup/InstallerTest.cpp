// The installer as a shop owner meets it, driven from outside: run silently into a
// folder named as owners' folders often are (Chinese, with a space), pelmo.exe started
// from there, the settings kept across a reinstall, the uninstaller keeping or
// removing db/ as told, the last page clicked through. The installer to run is named
// by PELMO_SETUP.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "shell/Application.h"
#include "support/DesktopProgram.h"
#include "support/DesktopUp.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmo";
// Exit code of a setup that found Pelmo running and did nothing.
constexpr DWORD kPelmoRunning = 2;
// Exit code of a silent setup that refused a folder holding other files.
constexpr DWORD kFolderTaken = 3;

// Runs a program and waits for it; its exit code, or nothing when it did not start
// or did not end within the limit.
std::optional<DWORD> run(const fs::path& program, const std::wstring& arguments) {
    bringDesktopUp();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return std::nullopt;
    std::optional<DWORD> code;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        DWORD exit = 0;
        GetExitCodeProcess(process.hProcess, &exit);
        code = exit;
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

std::optional<std::wstring> uninstallEntry(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

fs::path startMenuFolder() {
    wchar_t programs[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    return fs::path(programs) / L"Pelmo";
}

const char* const kInstalled[] = {"pelmo.exe",
                                  "pelmo-console.exe",
                                  "help.chm",
                                  "readme.txt",
                                  "uninstall.exe",
                                  "Skins/Titanium/Settings.ini",
                                  "Skins/Blue/Settings.ini",
                                  "Skins/BoilerRoom/Settings.ini",
                                  "Skins/Valentine/Settings.ini"};

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t setup[MAX_PATH] = {};
        GetEnvironmentVariableW(L"PELMO_SETUP", setup, MAX_PATH);
        setup_ = setup;
        ASSERT_TRUE(!setup_.empty() && fs::exists(setup_)) << "PELMO_SETUP names no installer";
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = fs::path(temp) / (L"店主 " + std::to_wstring(GetTickCount())) / L"Pelmo";
    }

    void TearDown() override {
        if (fs::exists(folder_ / "uninstall.exe")) uninstall(L"/S /REMOVEDB");
        std::error_code ec;
        fs::remove_all(folder_.parent_path(), ec);
    }

    // Silently into the test's folder, or (without one) where the setup finds Pelmo.
    std::optional<DWORD> install(bool intoTestFolder = true) {
        return run(setup_, intoTestFolder ? L"/S /D=" + folder_.wstring() : L"/S");
    }

    // The uninstaller runs on from a copy of itself and ends at once: it is done when
    // its entry is gone from the registry.
    bool uninstall(const std::wstring& switches) {
        if (run(folder_ / "uninstall.exe", switches) != 0u) return false;
        return waitUntil([] { return !uninstallEntry(L"UninstallString"); }, 30s);
    }
    // The same for a copy whose entry another copy has taken: done when its own
    // uninstaller is gone.
    static bool uninstallCopy(const fs::path& folder) {
        if (run(folder / "uninstall.exe", L"/S /REMOVEDB") != 0u) return false;
        return waitUntil([&] { return !fs::exists(folder / "uninstall.exe"); }, 30s);
    }

    std::string storedAccount() const { return DesktopProgram(folder_).stored("taobaoid"); }

    fs::path setup_;
    fs::path folder_;
};

TEST_F(InstallerTest, SilentSetupInstallsForTheUserAndTheProgramStartsFromThere) {
    ASSERT_EQ(install(), 0u);
    for (const char* file : kInstalled) EXPECT_TRUE(fs::is_regular_file(folder_ / file)) << file;
    EXPECT_TRUE(fs::exists(startMenuFolder() / L"Pelmo.lnk"));
    EXPECT_EQ(uninstallEntry(L"UninstallString"),
              L"\"" + (folder_ / L"uninstall.exe").wstring() + L"\"");
    EXPECT_EQ(uninstallEntry(L"InstallLocation"), folder_.wstring());
    EXPECT_EQ(uninstallEntry(L"DisplayVersion"), win32::wideFromUtf8(shell::versionText()));

    DesktopProgram pelmo(folder_);
    ASSERT_TRUE(pelmo.start());
    EXPECT_TRUE(
        DesktopProgram::child(pelmo.main(), L"Static", win32::wideFromUtf8(shell::versionText())));
    // Its files are in use: a setup now changes nothing and says so by its exit code.
    const auto before = fs::last_write_time(folder_ / "pelmo.exe");
    EXPECT_EQ(install(), kPelmoRunning);
    EXPECT_TRUE(pelmo.running());
    EXPECT_EQ(fs::last_write_time(folder_ / "pelmo.exe"), before);
    // "_?=" keeps the uninstaller in place, so its exit code is its own.
    EXPECT_EQ(run(folder_ / "uninstall.exe", L"/S _?=" + folder_.wstring()), kPelmoRunning);
    EXPECT_TRUE(fs::exists(folder_ / "pelmo.exe"));
}

TEST_F(InstallerTest, SettingsSurviveAReinstallAndTheUninstallerKeepsOrRemovesThemAsTold) {
    ASSERT_EQ(install(), 0u);
    DesktopProgram(folder_).put("taobaoid", "店铺 甲");
    fs::create_directories(folder_ / "log");
    std::ofstream(folder_ / "log" / "log.txt") << "log line\n";

    // Installed again without a folder: the setup finds the installed one.
    ASSERT_EQ(install(false), 0u);
    EXPECT_EQ(storedAccount(), "店铺 甲");
    {
        DesktopProgram pelmo(folder_);
        ASSERT_TRUE(pelmo.start());
        EXPECT_TRUE(DesktopProgram::child(pelmo.main(), L"Static", L"店铺 甲"));
    }

    // Silent: the program goes, the settings stay.
    ASSERT_TRUE(uninstall(L"/S"));
    for (const char* file : kInstalled) EXPECT_FALSE(fs::exists(folder_ / file)) << file;
    EXPECT_FALSE(fs::exists(folder_ / "Skins"));
    EXPECT_FALSE(fs::exists(folder_ / "log"));
    EXPECT_FALSE(fs::exists(startMenuFolder()));
    EXPECT_FALSE(uninstallEntry(L"DisplayName"));
    EXPECT_EQ(storedAccount(), "店铺 甲");

    // Installed once more it finds them, beside the owner's own file; told to, the
    // uninstaller removes them too.
    std::ofstream(folder_ / L"进货单.txt", std::ios::binary) << "kept\n";
    ASSERT_EQ(install(), 0u);
    EXPECT_EQ(storedAccount(), "店铺 甲");
    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    EXPECT_EQ(contentOf(folder_ / L"进货单.txt"), "kept\n");
    fs::remove(folder_ / L"进货单.txt");
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(InstallerTest, TheUninstallerLeavesTheOwnersOwnFilesInTheFolder) {
    ASSERT_EQ(install(), 0u);
    std::ofstream(folder_ / L"进货单.txt") << "kept\n";
    fs::create_directories(folder_ / L"图片");
    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    EXPECT_TRUE(fs::exists(folder_ / L"进货单.txt"));
    EXPECT_TRUE(fs::is_directory(folder_ / L"图片"));
    EXPECT_FALSE(fs::exists(folder_ / "pelmo.exe"));
    EXPECT_FALSE(fs::exists(folder_ / "db"));
}

// Pointed at another program's folder, even one holding a pelmo.exe and settings
// of its own, the setup refuses it and changes nothing; files that come into
// Pelmo's folder later, even under Pelmo's own folder names, outlive the
// uninstaller, told to remove the settings or not.
TEST_F(InstallerTest, AnotherProgramsFilesAreNeverTouched) {
    const std::pair<const char*, const char*> theirs[] = {
        {"Skins/x.txt", "their skin\n"},  {"readme.txt", "their readme\n"},
        {"pelmo.exe", "their program\n"}, {"db/config.db", "their settings\n"},
        {"log/y.txt", "their log\n"},     {"db/other.db", "their data\n"}};
    // Files named as Pelmo's own are Pelmo's once it is installed.
    const auto pelmos = [](const char* file) {
        const std::string_view f(file);
        return f == "readme.txt" || f == "pelmo.exe" || f == "db/config.db";
    };
    const auto putTheirs = [&](bool all) {
        for (const auto& [file, text] : theirs) {
            if (!all && pelmos(file)) continue;
            fs::create_directories((folder_ / file).parent_path());
            std::ofstream(folder_ / file, std::ios::binary) << text;
        }
    };
    const auto expectTheirs = [&](bool all, const char* when) {
        for (const auto& [file, text] : theirs) {
            if (!all && pelmos(file)) continue;
            EXPECT_EQ(contentOf(folder_ / file), text) << file << " " << when;
        }
    };

    putTheirs(true);
    EXPECT_EQ(install(), kFolderTaken);
    expectTheirs(true, "after the refused setup");
    EXPECT_FALSE(fs::exists(folder_ / "uninstall.exe"));
    EXPECT_FALSE(fs::exists(folder_ / "Skins" / "Titanium"));
    EXPECT_FALSE(uninstallEntry(L"DisplayName"));

    // Pelmo's own folder, where another program puts files later (its readme.txt
    // would be Pelmo's).
    fs::remove_all(folder_);
    ASSERT_EQ(install(), 0u);
    DesktopProgram(folder_).put("taobaoid", "店铺 甲");
    putTheirs(false);
    std::ofstream(folder_ / "Skins" / "Titanium" / "their.bmp", std::ios::binary) << "theirs\n";
    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    expectTheirs(false, "after the uninstall");
    EXPECT_EQ(contentOf(folder_ / "Skins" / "Titanium" / "their.bmp"), "theirs\n");
    for (const char* file : kInstalled) EXPECT_FALSE(fs::exists(folder_ / file)) << file;
    EXPECT_FALSE(fs::exists(folder_ / "db" / "config.db"));
    EXPECT_FALSE(fs::exists(folder_ / "Skins" / "Blue")) << "emptied, so removed";
}

// Two copies installed into two folders share the Start-menu folder and the
// installed-programs entry, which name the later one: the earlier copy's
// uninstaller leaves them to it, and the later one's removes them.
TEST_F(InstallerTest, AnUninstallerRemovesTheSharedEntriesOnlyWhenTheyNameItsCopy) {
    const fs::path first = folder_.parent_path() / L"第一份";
    ASSERT_EQ(run(setup_, L"/S /D=" + first.wstring()), 0u);
    ASSERT_EQ(install(), 0u);
    EXPECT_EQ(uninstallEntry(L"InstallLocation"), folder_.wstring());

    ASSERT_TRUE(uninstallCopy(first));
    EXPECT_FALSE(fs::exists(first / "pelmo.exe"));
    EXPECT_TRUE(fs::exists(startMenuFolder() / L"Pelmo.lnk")) << "the later copy's";
    EXPECT_EQ(uninstallEntry(L"InstallLocation"), folder_.wstring());

    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    EXPECT_FALSE(fs::exists(startMenuFolder()));
    EXPECT_FALSE(uninstallEntry(L"DisplayName"));
}

// Only a Pelmo running from the folder holds setup and uninstaller: one running
// from another folder (a copy from the zip) does not.
TEST_F(InstallerTest, APelmoRunningElsewhereHoldsNeitherSetupNorUninstaller) {
    DesktopProgram elsewhere;
    ASSERT_TRUE(elsewhere.start());
    ASSERT_EQ(install(), 0u);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "pelmo.exe"));
    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    EXPECT_FALSE(fs::exists(folder_ / "pelmo.exe"));
    EXPECT_TRUE(elsewhere.running());
}

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The command of the user's Run entry "Pelmo", or nothing.
std::optional<std::wstring> runEntry() {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Pelmo", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

void setRunEntry(const std::wstring& command) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Pelmo", REG_SZ, command.c_str(),
                    static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

// A silent setup adds no start at logon (only the last page's box does); the
// uninstaller removes the entry that starts its own program and leaves one that
// starts another copy of Pelmo.
TEST_F(InstallerTest, ASilentSetupAddsNoStartAtLogonAndTheUninstallerRemovesOnlyItsOwn) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Pelmo");
    ASSERT_EQ(install(), 0u);
    EXPECT_FALSE(runEntry()) << "a silent setup adds nothing";
    setRunEntry(L"\"" + (folder_ / "pelmo.exe").wstring() + L"\"");  // as the box writes it
    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    EXPECT_FALSE(runEntry());

    ASSERT_EQ(install(), 0u);
    const std::wstring other = L"\"C:\\别的文件夹\\Pelmo\\pelmo.exe\"";
    setRunEntry(other);
    ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    EXPECT_EQ(runEntry(), other) << "another copy's start is left alone";
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Pelmo");
}

// The setup with its pages, clicked through from outside as the owner does.
class SetupPages {
  public:
    ~SetupPages() {
        if (!process_.hProcess) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }

    bool start(const fs::path& setup, const std::wstring& arguments) {
        bringDesktopUp();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line = L"\"" + setup.wstring() + L"\" " + arguments;
        return CreateProcessW(setup.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_);
    }

    // The setup's visible window, or nullptr.
    HWND window() const {
        struct Search {
            DWORD pid;
            HWND found;
        } s{process_.dwProcessId, nullptr};
        EnumWindows(
            [](HWND w, LPARAM l) -> BOOL {
                auto* s = reinterpret_cast<Search*>(l);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                if (pid != s->pid || !IsWindowVisible(w) || lstrcmpW(cls, L"#32770") != 0)
                    return TRUE;
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&s));
        return s.found;
    }

    // A visible control of the current page with the class and text.
    HWND control(const wchar_t* className, std::wstring_view text) const {
        HWND w = window();
        HWND found = w ? DesktopProgram::child(w, className, text) : nullptr;
        return found && IsWindowVisible(found) ? found : nullptr;
    }

    // The page's visible check boxes.
    std::vector<HWND> checkBoxes() const {
        std::vector<HWND> boxes;
        if (HWND w = window())
            EnumChildWindows(
                w,
                [](HWND c, LPARAM l) -> BOOL {
                    wchar_t cls[16] = {};
                    GetClassNameW(c, cls, 16);
                    const auto type = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
                    if (lstrcmpiW(cls, L"Button") == 0 && IsWindowVisible(c) &&
                        (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX))
                        reinterpret_cast<std::vector<HWND>*>(l)->push_back(c);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&boxes));
        return boxes;
    }

    // The bottom right button (安装, 完成) pressed.
    void pressOk() const {
        HWND w = window();
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(w, IDOK)));
    }

    std::optional<DWORD> waitForEnd(DWORD limitMs) const {
        if (WaitForSingleObject(process_.hProcess, limitMs) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

  private:
    PROCESS_INFORMATION process_{};
};

bool ticked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Clicked as the owner does, so the page sees the change.
void click(HWND box) { SendMessageW(box, BM_CLICK, 0, 0); }

// Clicked through: the folder page, then the last page, where "开机时自动启动 Pelmo"
// is offered ticked. Left ticked, finishing adds the user's Run entry for the
// installed pelmo.exe; unticked, none.
TEST_F(InstallerTest, TheLastPagesBoxStartsPelmoAtLogonOnlyWhenLeftTicked) {
    for (const bool leaveTicked : {true, false}) {
        SCOPED_TRACE(leaveTicked ? "left ticked" : "unticked");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Pelmo");
        SetupPages setup;
        ASSERT_TRUE(setup.start(setup_, L"/D=" + folder_.wstring()));
        // The folder page, once it shows the folder asked for.
        ASSERT_TRUE(waitUntil([&] { return setup.control(L"Edit", folder_.wstring()); }, 30s));
        setup.pressOk();
        HWND logon = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (logon = setup.control(L"Button", L"开机时自动启动 Pelmo")) != nullptr; },
            60s));
        EXPECT_TRUE(fs::is_regular_file(folder_ / "pelmo.exe"));
        EXPECT_TRUE(ticked(logon)) << "offered ticked";
        EXPECT_FALSE(runEntry()) << "added only when the setup finishes";
        // The other box starts Pelmo now: not wanted here.
        const auto boxes = setup.checkBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        HWND startNow = boxes[0] == logon ? boxes[1] : boxes[0];
        click(startNow);
        ASSERT_FALSE(ticked(startNow));
        if (!leaveTicked) {
            click(logon);
            ASSERT_FALSE(ticked(logon));
        }
        setup.pressOk();
        ASSERT_EQ(setup.waitForEnd(30000), 0u);
        if (leaveTicked) {
            EXPECT_EQ(runEntry(), L"\"" + (folder_ / "pelmo.exe").wstring() + L"\"");
        } else {
            EXPECT_FALSE(runEntry());
        }
        ASSERT_TRUE(uninstall(L"/S /REMOVEDB"));
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Pelmo");
}

}  // namespace
}  // namespace pelmo::wintest
