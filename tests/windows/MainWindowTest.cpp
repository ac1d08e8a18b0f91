// pelmo.exe's main window from outside: start-up from good and bad stores, the
// channel frames, the caption's close box, the exit question and the ends that
// come from the system, one program per folder.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/DesktopProgram.h"
#include "support/SecondPath.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

constexpr UINT kTrayMessage = WM_USER + 1001;
constexpr int kTrayMonitoring = 41000;
constexpr int kTrayExit = 41001;

bool contains(const std::wstring& text, std::wstring_view part) {
    return text.find(part) != std::wstring::npos;
}

RECT rectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// The status frames of the channels (SMS, Fetion, QQ), in their order.
std::vector<HWND> frames(HWND main) {
    std::vector<HWND> found;
    for (HWND w = GetWindow(main, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (lstrcmpW(cls, L"Frame") == 0) found.push_back(w);
    }
    return found;
}

TEST(MainWindowTest, AnEmptyStoreStartsCentredInTitaniumWithTheSmsFrameAndAsksForTheAccount) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    HWND main = pelmo.main();
    EXPECT_EQ(pelmo.stored("newstyle2"), "0");
    EXPECT_FALSE(DesktopProgram::child(main, L"Static", L"Pelmo状态")) << "cleared at start-up";
    const RECT r = rectOf(main);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    ASSERT_TRUE(waitUntil([&] { return contains(pelmo.statusText(), L"请设置绑定手机号码"); }, 5s));
    const std::wstring status = pelmo.statusText();
    EXPECT_LT(status.find(L"]请设置淘宝账号！"), status.find(L"]请设置绑定手机号码！"));

    const auto shown = frames(main);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(IsWindowVisible(shown[0]));
    EXPECT_FALSE(IsWindowVisible(shown[1]));
    EXPECT_FALSE(IsWindowVisible(shown[2]));

    // The close box is the skin's button: a third of img_Button_Close.gif (54 x 18)
    // at the caption bar's right end, in the middle of its 28 pixels.
    HWND close = DesktopProgram::child(main, L"ctrl_SkinableForm_Close");
    ASSERT_TRUE(close);
    const RECT box = rectOf(close);
    EXPECT_EQ(box.right - box.left, 18);
    EXPECT_EQ(box.bottom - box.top, 18);
    EXPECT_EQ(r.right - box.right, 6);
    EXPECT_EQ(box.top - r.top, 5);
}

// Each stored channel shows its frame at the SMS frame's place; a style index the
// styles do not have is Titanium, stored back as 0.
TEST(MainWindowTest, StoredChannelAndStyleShowAtStart) {
    struct Case {
        const char* channel;
        const char* style;
        const char* styleAfter;
    } cases[] = {{"2", "2", "2"}, {"1", "7", "0"}, {"0", "abc", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("channel ") + c.channel + ", style " + c.style);
        DesktopProgram pelmo;
        pelmo.put({{"taobaoid", "shop1"},
                   {"phonenumber", "13800000000"},
                   {"fetionlocal", "13900000001"},
                   {"fetionremote", "13900000002"},
                   {"qqLocal", "10001"},
                   {"qqremote", "10002"},
                   {"smsplatform", c.channel},
                   {"enabledogonstart", "0"}});
        pelmo.put("newstyle2", c.style, "global");
        ASSERT_TRUE(pelmo.start());
        EXPECT_EQ(pelmo.stored("newstyle2"), c.styleAfter);
        const auto shown = frames(pelmo.main());
        ASSERT_EQ(shown.size(), 3u);
        const int channel = std::stoi(c.channel);
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(IsWindowVisible(shown[static_cast<std::size_t>(f)]) != FALSE, f == channel)
                << f;
            const RECT a = rectOf(shown[static_cast<std::size_t>(f)]);
            const RECT b = rectOf(shown[0]);
            EXPECT_TRUE(EqualRect(&a, &b)) << "frame " << f << " stands where the SMS frame is";
        }
        HWND frame = shown[static_cast<std::size_t>(channel)];
        EXPECT_TRUE(DesktopProgram::child(frame, L"Static", L"shop1"));
        const wchar_t* local[] = {L"13800000000", L"13900000001", L"10001"};
        EXPECT_TRUE(DesktopProgram::child(frame, L"Static", local[channel]));
        EXPECT_TRUE(DesktopProgram::child(pelmo.main(), L"Static", L"Pelmo已停止监视"));
        EXPECT_FALSE(contains(pelmo.statusText(), L"请设置"));
    }
}

// The colours a window of pelmo.exe draws in, as it answers them (WM_APP + 40):
// of a child it colours (child given) or its own.
COLORREF colourOf(HWND window, LPARAM part, HWND child = nullptr) {
    return static_cast<COLORREF>(
        SendMessageW(window, WM_APP + 40, reinterpret_cast<WPARAM>(child), part));
}
constexpr LPARAM kFore = 0, kBack = 1;

// Each style chosen from the menu is stored and gives the frames, the status box
// and the menu bar their colours; dialogs take the style current when they open.
TEST(MainWindowTest, EachStyleFromTheMenuIsStoredAndColoursTheWindow) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    HWND main = pelmo.main();
    HWND bar = DesktopProgram::child(main, L"ctrl_PullDownMenu");
    HWND panel = DesktopProgram::child(main, L"ctrl_Panel");
    HWND status = DesktopProgram::child(main, L"Edit");
    ASSERT_TRUE(bar && panel && status);
    const struct {
        int command;
        const char* stored;
        COLORREF frameBack;
        COLORREF frameFore;  // white, or black where white would not be readable
        COLORREF statusFore;
        COLORREF statusBack;
        bool blueMenu;
    } styles[] = {
        {8, "0", RGB(74, 74, 75), RGB(255, 255, 255), RGB(0, 255, 255), RGB(0, 0, 0), false},
        {9, "1", RGB(6, 110, 189), RGB(255, 255, 255), RGB(0, 255, 255), RGB(0, 0, 0), true},
        {10, "2", RGB(39, 19, 17), RGB(255, 255, 255), RGB(0, 255, 255), RGB(0, 0, 0), false},
        {11, "3", RGB(226, 193, 166), RGB(0, 0, 0), RGB(0, 0, 0), RGB(250, 220, 202), false},
    };
    std::set<COLORREF> backs;
    HWND settings = nullptr;
    COLORREF titaniumBack = 0;
    for (const auto& style : styles) {
        SCOPED_TRACE(style.stored);
        pelmo.command(style.command);
        ASSERT_TRUE(pelmo.waitForStored("newstyle2", style.stored));
        const auto shown = frames(main);
        for (std::size_t f : {0u, 1u}) {
            EXPECT_EQ(colourOf(shown[f], kBack), style.frameBack) << f;
            EXPECT_EQ(colourOf(shown[f], kFore), style.frameFore) << f;
        }
        EXPECT_EQ(colourOf(panel, kFore, status), style.statusFore);
        EXPECT_EQ(colourOf(panel, kBack, status), style.statusBack);
        const COLORREF back = colourOf(main, kBack);
        backs.insert(back);
        EXPECT_EQ(colourOf(shown[2], kBack), back) << "the QQ frame keeps the skin's colour";
        if (style.blueMenu) {
            EXPECT_EQ(colourOf(bar, kBack), RGB(6, 110, 189));
            // Black on this blue reads at 4:1 only: white it is.
            EXPECT_EQ(colourOf(bar, kFore), RGB(255, 255, 255));
        } else {
            EXPECT_EQ(colourOf(bar, kBack), back) << "the menu bar keeps the skin's colours";
        }
        if (style.command == 8) {
            titaniumBack = back;
            settings = nullptr;
            pelmo.command(1);
            ASSERT_TRUE(waitUntil(
                [&] {
                    return (settings = pelmo.topLevel(L"Pelmo_Dialog", L"参数设置")) != nullptr;
                },
                5s));
        }
    }
    EXPECT_EQ(backs.size(), 4u) << "every style has its own background";
    // Opened in Titanium, the settings dialog keeps its look; one opened now is Valentine.
    EXPECT_EQ(colourOf(settings, kBack), titaniumBack);
    pelmo.command(3);
    HWND filter = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (filter = pelmo.topLevel(L"Pelmo_Dialog", L"广告过滤设置")) != nullptr; },
        5s));
    EXPECT_EQ(colourOf(filter, kBack), colourOf(main, kBack));
}

// Start-up always reaches the main window: a store that cannot be opened is said in
// the status box; an unreadable one is kept aside, said there and in one box once
// the window is up, and a fresh store takes the writes.
TEST(MainWindowTest, AStoreThatCannotBeOpenedOrReadStillGivesTheMainWindow) {
    {
        DesktopProgram pelmo;
        std::filesystem::create_directories(pelmo.folder() / "db" / "config.db" / "x");
        ASSERT_TRUE(pelmo.start());
        EXPECT_TRUE(waitUntil(
            [&] {
                return contains(pelmo.statusText(),
                                L"配置库无法打开(14unable to open database file)");
            },
            5s))
            << pelmo.statusText().size();
        EXPECT_TRUE(contains(pelmo.statusText(), L"]请设置淘宝账号！"));
    }
    DesktopProgram pelmo;
    std::filesystem::create_directories(pelmo.folder() / "db");
    std::ofstream(pelmo.folder() / "db" / "config.db", std::ios::binary) << "Standard Jet DB";
    ASSERT_TRUE(pelmo.start());
    EXPECT_TRUE(contains(pelmo.statusText(), L"已原样改名保存为db/config.db.unreadable-"));
    const auto said = pelmo.answerBox(IDOK, 5s);
    ASSERT_TRUE(said);
    EXPECT_TRUE(contains(*said, L"db/config.db.unreadable-"));
    EXPECT_FALSE(pelmo.answerBox(IDOK, 1500ms)) << "told once";
    EXPECT_EQ(pelmo.stored("newstyle2"), "0") << "the fresh store takes writes";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pelmo.folder() / "db"))
        kept += entry.path().filename().string().starts_with("config.db.unreadable-");
    EXPECT_EQ(kept, 1);
}

TEST(MainWindowTest, TheCloseBoxHidesTheWindowAndMonitoringGoesOn) {
    DesktopProgram pelmo;
    pelmo.put("taobaoid", "shop1");
    pelmo.put("phonenumber", "13800000000");
    ASSERT_TRUE(pelmo.start());
    HWND button = DesktopProgram::child(pelmo.main(), L"ctrl_SkinableButton", L"启动Pelmo监视");
    ASSERT_TRUE(button);
    SendMessageW(button, BM_CLICK, 0, 0);
    SendMessageW(DesktopProgram::child(pelmo.main(), L"ctrl_SkinableForm_Close"), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(pelmo.main()));
    EXPECT_TRUE(pelmo.running());
    EXPECT_EQ(DesktopProgram::text(button), L"停止Pelmo监视");
    SendMessageW(pelmo.main(), kTrayMessage, 0, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(pelmo.main()));
    // The tray menu's monitoring entry switches as the button does.
    PostMessageW(pelmo.main(), WM_COMMAND, kTrayMonitoring, 0);
    EXPECT_TRUE(waitUntil([&] { return DesktopProgram::text(button) == L"启动Pelmo监视"; }, 5s));

    // "参数设置" opens the settings dialog; its close box closes it.
    SendMessageW(DesktopProgram::child(pelmo.main(), L"ctrl_SkinableButton", L"参数设置"), BM_CLICK,
                 0, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", L"参数设置")) != nullptr; }, 5s));
    SendMessageW(DesktopProgram::child(dialog, L"ctrl_SkinableForm_Close"), BM_CLICK, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); }, 5s));
    EXPECT_TRUE(IsWindowVisible(pelmo.main()));
}

// Exit asks first: No changes nothing, Yes saves the counters and ends.
TEST(MainWindowTest, ExitAsksFirstAndYesSavesTheCounters) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"}, {"phonenumber", "13800000000"}, {"enabledogonstart", "1"}});
    ASSERT_TRUE(pelmo.start());
    PostMessageW(pelmo.main(), WM_COMMAND, kTrayExit, 0);
    EXPECT_EQ(pelmo.answerBox(IDNO, 5s), L"确认退出程序吗？");
    EXPECT_FALSE(pelmo.waitForEnd(1s));
    EXPECT_TRUE(IsWindowVisible(pelmo.main()));
    EXPECT_TRUE(DesktopProgram::child(pelmo.main(), L"ctrl_SkinableButton", L"停止Pelmo监视"));
    EXPECT_EQ(pelmo.stored("totaltime"), "");

    pelmo.command(2);  // the menu's exit
    EXPECT_EQ(pelmo.answerBox(IDYES, 5s), L"确认退出程序吗？");
    EXPECT_EQ(pelmo.waitForEnd(10s), 0u);
    EXPECT_EQ(pelmo.stored("totaltime"), "0");
}

// Ended by the system or another program, it ends without a question and keeps
// the counters.
TEST(MainWindowTest, EndedFromOutsideItSavesTheCounters) {
    const struct {
        const char* what;
        UINT message;
        WPARAM w;
    } cases[] = {{"closed", WM_CLOSE, 0}, {"session end", WM_ENDSESSION, TRUE}};
    for (const auto& c : cases) {
        DesktopProgram pelmo;
        pelmo.put("taobaoid", "shop1");
        ASSERT_TRUE(pelmo.start());
        PostMessageW(pelmo.main(), c.message, c.w, 0);
        EXPECT_TRUE(pelmo.waitForEnd(10s)) << c.what;
        EXPECT_FALSE(pelmo.messageBox()) << c.what;
        EXPECT_EQ(pelmo.stored("totaltime"), "0") << c.what;
    }
}

// One program per folder: another folder is another program, and the folder's
// program starts again once the first has ended.
TEST(MainWindowTest, OneProgramPerFolderOnlyWhileItRuns) {
    DesktopProgram first;
    ASSERT_TRUE(first.start());
    DesktopProgram other;
    ASSERT_TRUE(other.start()) << "another folder";
    EXPECT_TRUE(first.running());
    PostMessageW(first.main(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.waitForEnd(10s));
    EXPECT_TRUE(first.start()) << "the same folder again";
}

// Every name of the program's folder names the one program: its 8.3 short name and
// a second path to it start no second Pelmo on the same store.
TEST(MainWindowTest, OneProgramPerFolderUnderEveryNameOfIt) {
    DesktopProgram first;
    ASSERT_TRUE(first.start());
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_TRUE(GetShortPathNameW(first.folder().c_str(), shortName, MAX_PATH));
    ASSERT_NE(first.folder(), std::filesystem::path(shortName)) << "no short name";
    const SecondPath alias(first.folder());
    ASSERT_TRUE(alias.made()) << "no second path to the folder";
    for (const auto& [what, name] :
         {std::pair<const char*, std::filesystem::path>{"short name", shortName},
          {"second path", alias.path()}}) {
        DesktopProgram again(name);
        EXPECT_EQ(again.startSecondAndWait(10000), 0u) << what << ": " << name;
        EXPECT_TRUE(first.running()) << what;
    }
}

}  // namespace
}  // namespace pelmo::wintest
