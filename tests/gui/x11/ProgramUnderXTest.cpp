/*
 * Runs the built program as a real process on the X display and watches it from outside: its main
 * window through XDisplay, its exit status through waitpid, and its settings by opening its SQLite
 * store read-only. SetUp copies the binary into a fresh temporary folder and links Skins into it,
 * so each test gets its own db folder and lock. start spawns the program and records the pid in
 * started_. waitForExit removes a pid once it has reaped it, and TearDown kills and reaps whatever
 * is still listed. Every wait polls until a deadline and returns nullopt on timeout, so a hung
 * program fails an assertion instead of blocking the run.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "x11/XWindows.h"

extern char** environ;

namespace pelmo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The real program, copied into a folder of its own (its db/ and lock go with
// the folder), started on the X server of $DISPLAY.
class ProgramUnderXTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a usable display the test is skipped before any folder is made, so folder_ stays
        // empty and TearDown removes nothing.
        if (!std::getenv("DISPLAY") || !x_.connected()) GTEST_SKIP() << "no X display";
        std::random_device rd;
        folder_ = fs::temp_directory_path() / ("pelmo-x-" + std::to_string(rd()));
        fs::create_directories(folder_);
        fs::copy_file(PELMO_BINARY, folder_ / "pelmo");
        fs::create_directory_symlink(PELMO_SKINS_DIR, folder_ / "Skins");
    }
    void TearDown() override {
        // SIGKILL cannot be caught, and waitpid then reaps the child, so no process outlives the
        // test.
        for (pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The error_code overload keeps cleanup from throwing inside TearDown.
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }

    pid_t start() {
        const std::string program = (folder_ / "pelmo").string();
        // posix_spawn takes non-const char pointers; program must outlive the call, and it does
        // because it lives in this scope.
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        // Passing environ lets the child inherit DISPLAY and any Qt settings of the test's
        // environment.
        EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        started_.push_back(pid);
        return pid;
    }

    // Waits (bounded) for the process to end; its exit status, or nullopt.
    std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(started_, pid);
                // A normal exit gives its code; a death by signal gives 128 plus the signal, as
                // shells report it, so SIGKILL (9) reads as 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    // The main window: 8200 x 7000 twips, whatever the DPI.
    static bool isMainWindow(const XWindow& w) {
        // Cross-multiplying avoids division: the width may be off from height*8200/7000 by at most
        // 8200/7000, about 1.17 pixels. For height 700 a width of 820 or 821 passes and 822 fails.
        return w.height > 0 && std::abs(w.width * 7000 - w.height * 8200) <= 8200;
    }

    // Waits (bounded) for the process's main window to be mapped.
    std::optional<XWindow> waitForMainWindow(pid_t pid, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            for (const XWindow& w : x_.viewableWindowsOf(pid)) {
                if (isMainWindow(w)) return w;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    std::string storedStyle() { return storedValue("newstyle2"); }
    std::string storedValue(const std::string& key) {
        sqlite3* db = nullptr;
        std::string value = "<none>";
        const auto path = (folder_ / "db" / "config.db").string();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            // The key is matched case-insensitively.
            if (sqlite3_prepare_v2(db,
                                   "SELECT propertyValue FROM config WHERE propertyName = "
                                   "?1 COLLATE NOCASE",
                                   -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            // sqlite3_finalize accepts a null statement, so this is reached whether or not prepare
            // succeeded.
            sqlite3_finalize(st);
        }
        // The handle is closed even when the open failed, which releases what a failed
        // sqlite3_open_v2 may still have allocated.
        sqlite3_close(db);
        return value;
    }

    XDisplay x_;
    fs::path folder_;
    std::vector<pid_t> started_;
};

TEST_F(ProgramUnderXTest, WindowAppearsSecondStartExitsAtOnceAndAKillEndsCleanly) {
    const pid_t first = start();
    const auto window = waitForMainWindow(first, 30s);
    ASSERT_TRUE(window) << "the program's main window was not mapped";
    // Centred on the screen.
    EXPECT_LE(std::abs(window->x - (x_.screenWidth() - window->width) / 2), 1);
    EXPECT_LE(std::abs(window->y - (x_.screenHeight() - window->height) / 2), 1);

    // A second start in the same folder must exit at once with status 0 and leave the first window
    // where it was, with the same id and position.
    const pid_t second = start();
    const auto secondExit = waitForExit(second, 10s);
    ASSERT_TRUE(secondExit) << "the second start kept running";
    EXPECT_EQ(*secondExit, 0);
    // The short recheck shows the first main window is still mapped after the second process has
    // gone.
    const auto stillThere = waitForMainWindow(first, 1s);
    ASSERT_TRUE(stillThere) << "the first program's main window went";
    EXPECT_EQ(stillThere->id, window->id);
    EXPECT_EQ(stillThere->x, window->x);
    EXPECT_EQ(stillThere->y, window->y);

    ::kill(first, SIGTERM);
    const auto firstExit = waitForExit(first, 10s);
    ASSERT_TRUE(firstExit) << "the program did not end on SIGTERM";
    EXPECT_EQ(*firstExit, 0);
    // A clean end on SIGTERM has stored the default style index.
    EXPECT_EQ(storedStyle(), "0");
}

// Ended from outside (the terminal closing, a kill, log-off), the program keeps
// its counts all the same.
TEST_F(ProgramUnderXTest, SigtermAndSighupSaveTheCounters) {
    for (int signal : {SIGTERM, SIGHUP}) {
        std::error_code ec;
        // Removing db before each round means the counters checked below were written during that
        // round alone.
        fs::remove_all(folder_ / "db", ec);
        const pid_t pid = start();
        ASSERT_TRUE(waitForMainWindow(pid, 30s)) << signal;
        ::kill(pid, signal);
        const auto exit = waitForExit(pid, 10s);
        ASSERT_TRUE(exit) << "the program did not end on signal " << signal;
        EXPECT_EQ(*exit, 0) << signal;
        // With no customer messages the stored count is "0", which shows the counters were saved
        // rather than missing.
        EXPECT_EQ(storedValue("totalcustomermsg"), "0") << signal;
        EXPECT_NE(storedValue("todaydate"), "<none>") << signal;
    }
}

// A store that cannot be written (a folder where the file belongs, an immutable
// file) never keeps the main window from showing.
TEST_F(ProgramUnderXTest, AStoreThatCannotBeWrittenStillGivesTheMainWindow) {
    const fs::path file = folder_ / "db" / "config.db";
    struct Case {
        const char* what;
        std::function<bool()> prepare;
        std::function<void()> undo;
    } cases[] = {
        {"folder in place of the file", [&] { return fs::create_directories(file / "x"); },
         [&] { fs::remove_all(file); }},
        {"immutable file",
         [&] {
             // A valid store with the config table is made first, so the program opens a real
             // database that it then cannot write.
             sqlite3* db = nullptr;
             fs::create_directories(file.parent_path());
             sqlite3_open(file.string().c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE config(entryName, propertyType, propertyName, "
                          "propertyValue)",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             // Setting the immutable flag needs privileges; if chattr fails the case reports that
             // it cannot be prepared and is skipped.
             return std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0;
         },
         [&] {
             [[maybe_unused]] int rc = std::system(("chattr -i '" + file.string() + "'").c_str());
         }},
    };
    for (const auto& c : cases) {
        // undo also runs after a failed prepare, to clear anything that was half made.
        if (!c.prepare()) {
            c.undo();
            std::printf("skipped: %s (not possible here)\n", c.what);
            continue;
        }
        const pid_t pid = start();
        const bool shown = waitForMainWindow(pid, 30s).has_value();
        ::kill(pid, SIGTERM);
        const auto exit = waitForExit(pid, 10s);
        // undo runs before the assertions, because an ASSERT that fails ends the test, and an
        // immutable file left behind would stop TearDown from removing the folder.
        c.undo();
        EXPECT_TRUE(shown) << c.what;
        ASSERT_TRUE(exit) << c.what;
        EXPECT_EQ(*exit, 0) << c.what;
    }
}

}  // namespace
}  // namespace pelmo::testing
