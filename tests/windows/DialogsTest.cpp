// pelmo.exe's dialogs and menu commands from outside: each dialog once and in
// front, the about box's hold on the main window, the filter and report dialogs
// with stored values, the log commands and the version check's quiet failures.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include "platform/win32/AnsiText.h"
#include "support/DesktopProgram.h"
#include "support/LocalServer.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

// Menu command numbers.
constexpr int kSettings = 1, kExit = 2, kAdFilter = 3, kReport = 4, kWriteLog = 5, kViewLog = 6,
              kClearLog = 7, kVersion = 14, kAbout = 15;
// Control ids.
constexpr int kShopAccountBox = 101, kMonitorOnStartBox = 102, kSmsChannelOption = 103,
              kFetionChannelOption = 104, kIconLeftOption = 107, kPhoneNumberBox = 109,
              kFetionLocalBox = 110, kSaveButton = 112, kQqChannelOption = 115,
              kQqChannelFrame = 116, kQqLocalBox = 117, kQqRemoteBox = 118, kAnswerRefusedBox = 119,
              kStartAtLogonBox = 120;
constexpr int kLongAdBox = 201, kLongAdLengthBox = 202, kOfflineMsgBox = 203;

bool contains(const std::wstring& text, std::wstring_view part) {
    return text.find(part) != std::wstring::npos;
}

int countTopLevel(DWORD pid, const wchar_t* className, std::wstring_view title) {
    struct Count {
        DWORD pid;
        const wchar_t* className;
        std::wstring_view title;
        int n;
    } c{pid, className, title, 0};
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            auto* c = reinterpret_cast<Count*>(l);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (pid == c->pid && lstrcmpW(cls, c->className) == 0 &&
                DesktopProgram::text(w) == c->title && IsWindowVisible(w))
                ++c->n;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&c));
    return c.n;
}

HWND openDialog(DesktopProgram& pelmo, int command, const wchar_t* title) {
    pelmo.command(command);
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", title)) != nullptr; }, 5s);
    return dialog;
}

void setText(HWND dialog, int id, const wchar_t* text) {
    SendMessageW(DesktopProgram::childById(dialog, id), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text));
}

// The command of the user's Run entry "Pelmo"; empty when there is none.
std::wstring runEntry() {
    wchar_t value[1024] = {};
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                     L"Pelmo", RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
        return {};
    return value;
}

// Clicks the dialog's 保存 and waits for the box it brings: the box must belong to
// the dialog and hold it (a second click cannot stack a second box). Answers it;
// its text.
std::wstring saveAndAnswerBox(DesktopProgram& pelmo, HWND dialog, int saveButton) {
    PostMessageW(DesktopProgram::childById(dialog, saveButton), BM_CLICK, 0, 0);
    HWND box = nullptr;
    if (!waitUntil([&] { return (box = pelmo.messageBox()) != nullptr; }, 5s)) return {};
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << "the box belongs to the dialog that asked";
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog waits for its box";
    const auto said = pelmo.answerBox(IDOK, 1s);
    EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }, 5s));
    return said.value_or(L"");
}

bool checked(HWND dialog, int id) {
    return SendMessageW(DesktopProgram::childById(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST(DialogsTest, EachDialogOpensOnceAndComesToTheFrontWhenOpenedAgain) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    const DWORD pid = GetProcessId(pelmo.process());
    const struct {
        int command;
        const wchar_t* title;
    } dialogs[] = {{kSettings, L"参数设置"}, {kAdFilter, L"广告过滤设置"}, {kReport, L"使用报告"}};
    for (const auto& d : dialogs) {
        HWND dialog = openDialog(pelmo, d.command, d.title);
        ASSERT_TRUE(dialog) << d.command;
        pelmo.command(d.command);
        EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == dialog; }, 2s) ||
                    (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST))
            << d.command;
        waitUntil([] { return false; }, 300ms);
        EXPECT_EQ(countTopLevel(pid, L"Pelmo_Dialog", d.title), 1) << d.command;
        EXPECT_EQ(pelmo.topLevel(L"Pelmo_Dialog", d.title), dialog) << d.command;
        EXPECT_TRUE(IsWindowEnabled(pelmo.main())) << "modeless: " << d.command;
    }
}

// The settings dialog opens with what is stored; a stored QQ channel, never
// offered, opens with its hidden option and frame and is saved as it is, while a
// channel chosen by the owner replaces it.
TEST(DialogsTest, TheSettingsDialogOpensWithTheStoredChannelEvenTheHiddenOne) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"},
               {"enabledogonstart", "1"},
               {"smsposx", "55"},
               {"phonenumber", "13800000000"},
               {"smsplatform", "2"},
               {"qqlocal", "10001"},
               {"qqremote", "10002"}});
    ASSERT_TRUE(pelmo.start());
    HWND dialog = openDialog(pelmo, kSettings, L"参数设置");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(DesktopProgram::text(DesktopProgram::childById(dialog, kShopAccountBox)), L"shop1");
    EXPECT_EQ(DesktopProgram::text(DesktopProgram::childById(dialog, kPhoneNumberBox)),
              L"13800000000");
    EXPECT_TRUE(checked(dialog, kMonitorOnStartBox));
    EXPECT_TRUE(checked(dialog, kIconLeftOption));
    EXPECT_TRUE(checked(dialog, kQqChannelOption));
    EXPECT_FALSE(checked(dialog, kSmsChannelOption));
    EXPECT_FALSE(IsWindowVisible(DesktopProgram::childById(dialog, kQqChannelOption)));
    EXPECT_TRUE(IsWindowVisible(DesktopProgram::childById(dialog, kQqChannelFrame)));
    EXPECT_EQ(DesktopProgram::text(DesktopProgram::childById(dialog, kQqLocalBox)), L"10001");

    setText(dialog, kQqRemoteBox, L"10003");
    EXPECT_EQ(saveAndAnswerBox(pelmo, dialog, kSaveButton), L"参数设置成功!");
    EXPECT_EQ(pelmo.stored("smsplatform"), "2");
    EXPECT_EQ(pelmo.stored("qqremote"), "10003");

    // Fetion chosen: the QQ option goes, the Fetion fields are checked.
    SendMessageW(DesktopProgram::childById(dialog, kFetionChannelOption), BM_CLICK, 0, 0);
    EXPECT_FALSE(checked(dialog, kQqChannelOption));
    EXPECT_FALSE(IsWindowVisible(DesktopProgram::childById(dialog, kQqChannelFrame)));
    setText(dialog, kFetionLocalBox, L"");
    PostMessageW(DesktopProgram::childById(dialog, kSaveButton), BM_CLICK, 0, 0);
    EXPECT_EQ(pelmo.answerBox(IDOK, 5s), L"飞信本地账号不能为空！");
    EXPECT_EQ(pelmo.stored("smsplatform"), "2");
}

// The answer to refused replies is switched in the dialog and stored; starting at
// logon is the user's Run entry, which a program run from its folder adds only when
// the owner ticks it, and removes when the owner unticks it.
TEST(DialogsTest, TheSettingsDialogSwitchesTheRefusalAnswerAndTheStartAtLogon) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                       L"Pelmo");
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"}, {"phonenumber", "13800000000"}, {"smsplatform", "0"}});
    ASSERT_TRUE(pelmo.start());
    waitUntil([] { return false; }, 1s);
    EXPECT_EQ(runEntry(), L"") << "a start adds nothing";
    HWND dialog = openDialog(pelmo, kSettings, L"参数设置");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(checked(dialog, kAnswerRefusedBox)) << "on by default";
    ASSERT_TRUE(IsWindowVisible(DesktopProgram::childById(dialog, kStartAtLogonBox)));
    EXPECT_FALSE(checked(dialog, kStartAtLogonBox));
    EXPECT_EQ(saveAndAnswerBox(pelmo, dialog, kSaveButton), L"参数设置成功!");
    EXPECT_EQ(runEntry(), L"") << "a save without the tick adds nothing";

    SendMessageW(DesktopProgram::childById(dialog, kAnswerRefusedBox), BM_CLICK, 0, 0);
    SendMessageW(DesktopProgram::childById(dialog, kStartAtLogonBox), BM_CLICK, 0, 0);
    EXPECT_EQ(saveAndAnswerBox(pelmo, dialog, kSaveButton), L"参数设置成功!");
    EXPECT_EQ(pelmo.stored("replynotice"), "0");
    const std::wstring entry = runEntry();
    EXPECT_EQ(entry, L"\"" + (pelmo.folder() / "pelmo.exe").wstring() + L"\"");

    SendMessageW(DesktopProgram::childById(dialog, kStartAtLogonBox), BM_CLICK, 0, 0);
    EXPECT_EQ(saveAndAnswerBox(pelmo, dialog, kSaveButton), L"参数设置成功!");
    EXPECT_EQ(runEntry(), L"");
}

// The about box holds the main window until it is closed; it shows the version and
// the maker's addresses as links.
TEST(DialogsTest, TheAboutBoxHoldsTheMainWindowAndShowsVersionAndLinks) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    HWND about = openDialog(pelmo, kAbout, L"关于");
    ASSERT_TRUE(about);
    EXPECT_FALSE(IsWindowEnabled(pelmo.main()));
    EXPECT_TRUE(DesktopProgram::child(about, L"Static", L"Pelmo1.0.5"));
    for (const wchar_t* link :
         {L"写信给作者：pelmo@pelmo.example", L"访问软件论坛:http://www.pelmo.example/bbs/",
          L"访问软件主页:http://www.pelmo.example/taobao.html"}) {
        HWND label = DesktopProgram::child(about, L"Static", link);
        ASSERT_TRUE(label) << DesktopProgram::text(about).size();
        EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY) << "a click reaches the box";
    }
    SendMessageW(DesktopProgram::child(about, L"ctrl_SkinableButton", L"关闭"), BM_CLICK, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(pelmo.main()) != FALSE; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(about); }, 5s));
}

// The filter dialog opens with what runs; the length counts only with the long
// filter on, and a refused save stores nothing.
TEST(DialogsTest, TheFilterDialogChecksTheLengthOnlyWithTheLongFilterOn) {
    DesktopProgram pelmo;
    pelmo.put({{"FilterLongAd", "1"}, {"longadlength", "50"}, {"filterofflinemsg", "1"}});
    ASSERT_TRUE(pelmo.start());
    HWND dialog = openDialog(pelmo, kAdFilter, L"广告过滤设置");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(checked(dialog, kLongAdBox));
    EXPECT_TRUE(checked(dialog, kOfflineMsgBox));
    EXPECT_EQ(DesktopProgram::text(DesktopProgram::childById(dialog, kLongAdLengthBox)), L"50");

    setText(dialog, kLongAdLengthBox, L"20");
    SendMessageW(DesktopProgram::childById(dialog, kOfflineMsgBox), BM_CLICK, 0, 0);
    EXPECT_EQ(saveAndAnswerBox(pelmo, dialog, kSaveButton), L"过滤信息长度请填入大于20的数字！");
    EXPECT_EQ(pelmo.stored("longadlength"), "50");
    EXPECT_EQ(pelmo.stored("filterofflinemsg"), "1");

    setText(dialog, kLongAdLengthBox, L"30");
    PostMessageW(DesktopProgram::childById(dialog, kSaveButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(pelmo.waitForStored("longadlength", "30"));
    EXPECT_EQ(pelmo.stored("filterofflinemsg"), "0");
    {
        const auto box = pelmo.answerBox(IDOK, 1s);
        EXPECT_FALSE(box) << "a save that worked is not confirmed: "
                          << (box ? win32::utf8FromWide(*box) : std::string());
    }

    // The filter off: any length is taken without a word, an unusable one not stored.
    SendMessageW(DesktopProgram::childById(dialog, kLongAdBox), BM_CLICK, 0, 0);
    setText(dialog, kLongAdLengthBox, L"abc");
    PostMessageW(DesktopProgram::childById(dialog, kSaveButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(pelmo.waitForStored("filterlongad", "0"));
    EXPECT_EQ(pelmo.stored("longadlength"), "30");
    EXPECT_FALSE(pelmo.answerBox(IDOK, 1s));
}

TEST(DialogsTest, TheReportShowsTheStoredTotals) {
    DesktopProgram pelmo;
    pelmo.put({{"totaltime", "5400"},
               {"totalCustomerMsg", "12"},
               {"totalResponseMsg", "7"},
               {"totalFilteredAd", "3"}});
    ASSERT_TRUE(pelmo.start());
    HWND report = openDialog(pelmo, kReport, L"使用报告");
    ASSERT_TRUE(report);
    const wchar_t* totals[] = {L"1.50", L"12", L"7", L"3"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(DesktopProgram::text(DesktopProgram::childById(report, 3000 + row)), totals[row])
            << row;
    }
}

// Write-log switches and stores both ways; clearing the log asks first and
// reports even without a log file.
TEST(DialogsTest, TheLogCommands) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    pelmo.command(kWriteLog);
    EXPECT_TRUE(pelmo.waitForStored("writelog", "1"));
    pelmo.command(kWriteLog);
    EXPECT_TRUE(pelmo.waitForStored("writelog", "0"));

    // No log yet: said in a box, nothing opened.
    pelmo.command(kViewLog);
    const auto noLog = pelmo.answerBox(IDOK, 5s);
    ASSERT_TRUE(noLog);
    EXPECT_TRUE(noLog->starts_with(L"暂无日志信息！"));

    pelmo.command(kClearLog);
    EXPECT_EQ(pelmo.answerBox(IDNO, 5s), L"确信清空日志信息吗？");
    EXPECT_FALSE(contains(pelmo.statusText(), L"清除日志信息成功！"));
    pelmo.command(kClearLog);
    EXPECT_EQ(pelmo.answerBox(IDYES, 5s), L"确信清空日志信息吗？");
    EXPECT_TRUE(waitUntil([&] { return contains(pelmo.statusText(), L"清除日志信息成功！"); }, 5s));
}

// A version service that is unset, down or failing says nothing but the unset one.
TEST(DialogsTest, TheVersionCheckFailsQuietly) {
    {
        DesktopProgram pelmo;
        pelmo.put("serviceurl", " ", "global");
        ASSERT_TRUE(pelmo.start());
        pelmo.command(kVersion);
        EXPECT_TRUE(waitUntil(
            [&] { return contains(pelmo.statusText(), L"未设置版本服务地址，无法检查新版本。"); },
            5s));
    }
    {
        DesktopProgram pelmo;
        pelmo.put("serviceurl", "http://127.0.0.1:1/", "global");  // nobody listens
        ASSERT_TRUE(pelmo.start());
        const std::size_t before = pelmo.statusText().size();
        pelmo.command(kVersion);
        waitUntil([] { return false; }, 3s);
        EXPECT_FALSE(contains(pelmo.statusText().substr(before), L"版本")) << "a service down";
        EXPECT_TRUE(pelmo.running());
    }
    LocalServer server;
    ASSERT_TRUE(server.listening());
    DesktopProgram pelmo;
    pelmo.put("serviceurl", "http://127.0.0.1:" + std::to_string(server.port()) + "/", "global");
    ASSERT_TRUE(pelmo.start());
    server.answer(500, "<html><body>ver:9.9.9</body></html>");
    const std::size_t before = pelmo.statusText().size();
    pelmo.command(kVersion);
    ASSERT_TRUE(waitUntil([&] { return server.requests() > 0; }, 10s));
    waitUntil([] { return false; }, 1500ms);
    EXPECT_FALSE(contains(pelmo.statusText().substr(before), L"版本")) << "an HTTP error";

    // Two checks in quick succession give one line.
    server.reset();
    server.answer(200, "<html><body>ver:1.0.6</body></html>");
    pelmo.command(kVersion);
    pelmo.command(kVersion);
    ASSERT_TRUE(waitUntil(
        [&] { return contains(pelmo.statusText().substr(before), L"发现新版本1.0.6"); }, 10s));
    waitUntil([] { return false; }, 1500ms);
    const std::wstring after = pelmo.statusText().substr(before);
    EXPECT_EQ(after.find(L"发现新版本"), after.rfind(L"发现新版本")) << "one line";
}

// Answers that a hand-made reader chewed on for minutes ("<" not followed by a
// letter, a script never closed, "&" without ";"), 1 MB each, and 64 KB of
// misnested formatting that took the parser gigabytes: the line comes at once.
TEST(DialogsTest, TheVersionCheckReadsHostileAnswersAtOnce) {
    LocalServer server;
    ASSERT_TRUE(server.listening());
    DesktopProgram pelmo;
    pelmo.put("serviceurl", "http://127.0.0.1:" + std::to_string(server.port()) + "/", "global");
    ASSERT_TRUE(pelmo.start());
    const auto filled = [](std::string page, const std::string& unit) {
        while (page.size() < (std::size_t{1} << 20)) page += unit;
        return page + ">;";
    };
    // Formatting left open and closed by every other tag, which the parser copies.
    std::string misnested = "<p>ver:1.0.6</p>";
    for (int n = 0; misnested.size() < (std::size_t{64} << 10); ++n)
        misnested += "<b id=" + std::to_string(n) + "><p>x";
    for (const std::string& page :
         {filled("<p>ver:1.0.6</p>", "< "), filled("<p>ver:1.0.6</p>", "<script>x"),
          filled("<p>ver:1.0.6</p>", "&a"), misnested}) {
        const std::string unit = page.substr(16, 12);
        server.answer(200, page);
        const std::size_t before = pelmo.statusText().size();
        pelmo.command(kVersion);
        EXPECT_TRUE(waitUntil(
            [&] { return contains(pelmo.statusText().substr(before), L"发现新版本1.0.6"); }, 10s))
            << unit;
    }
}

// A service that takes the request and never answers holds nothing: the window
// goes on answering, a second check while the first is under way starts no other
// request and says so, and the program ends promptly, closed from outside or by its
// own exit.
TEST(DialogsTest, AVersionServiceThatHangsHoldsNeitherTheWindowNorTheEnd) {
    for (const bool exitCommand : {false, true}) {
        LocalServer server;
        ASSERT_TRUE(server.listening());
        server.hold();
        DesktopProgram pelmo;
        pelmo.put("serviceurl", "http://127.0.0.1:" + std::to_string(server.port()) + "/",
                  "global");
        ASSERT_TRUE(pelmo.start());
        pelmo.command(kVersion);
        ASSERT_TRUE(waitUntil([&] { return server.requests() == 1; }, 10s));
        const std::size_t before = pelmo.statusText().size();
        pelmo.command(kVersion);
        EXPECT_TRUE(waitUntil(
            [&] {
                return contains(pelmo.statusText().substr(before), L"正在检查新版本，请稍候。");
            },
            5s));
        waitUntil([] { return false; }, 1500ms);
        EXPECT_EQ(server.requests(), 1) << "one request at a time";
        DWORD_PTR answer = 0;
        EXPECT_TRUE(
            SendMessageTimeoutW(pelmo.main(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer))
            << "the window answers";
        if (exitCommand) {
            pelmo.command(kExit);
            EXPECT_EQ(pelmo.answerBox(IDYES, 5s), L"确认退出程序吗？");
        } else {
            PostMessageW(pelmo.main(), WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(pelmo.waitForEnd(5s), 0u) << (exitCommand ? "exit" : "closed");
    }
}

}  // namespace
}  // namespace pelmo::wintest
