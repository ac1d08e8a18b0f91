// pelmo.exe driven from outside: its windows found by class and title and worked
// with window messages, its settings read back from db/config.db with SQLite.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>
#include <shellapi.h>

#include "platform/win32/AnsiText.h"
#include "support/DesktopProgram.h"
#include "support/DesktopUp.h"
#include "support/LocalServer.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

constexpr int kCommandBase = 40000;  // WM_COMMAND of a menu command
constexpr int kSettingsCommand = kCommandBase + 1;
constexpr int kVersionCommand = kCommandBase + 14;

// Dialog control ids.
constexpr int kShopAccountBox = 101;
constexpr int kPhoneNumberBox = 109;
constexpr int kSaveButton = 112;
constexpr int kNotifyOwnerBox = 114;

bool contains(const std::wstring& text, std::wstring_view part) {
    return text.find(part) != std::wstring::npos;
}

TEST(DesktopProgramTest, MainWindowShowsItsCaptionsAndASecondStartEndsAtOnce) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    HWND main = pelmo.main();
    EXPECT_EQ(DesktopProgram::text(main), L"");  // the skin's caption bar shows "Pelmo"
    for (const wchar_t* caption : {L"启动Pelmo监视", L"参数设置", L"显示短信窗口", L"试发短信"})
        EXPECT_TRUE(DesktopProgram::child(main, L"ctrl_SkinableButton", caption)) << caption;
    for (const wchar_t* caption :
         {L"淘宝账号:", L"绑定手机号:", L"可发短信数:", L"阿里旺旺状态:", L"版本:", L"1.0.5"})
        EXPECT_TRUE(DesktopProgram::child(main, L"Static", caption)) << caption;
    EXPECT_TRUE(DesktopProgram::child(main, L"ctrl_PullDownMenu"));
    // 8200 x 7000 twips at the screen's DPI.
    RECT r{};
    GetWindowRect(main, &r);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(r.right - r.left, MulDiv(8200, dpi, 1440));
    EXPECT_EQ(r.bottom - r.top, MulDiv(7000, dpi, 1440));
    // The first status lines are there: no account set yet.
    EXPECT_TRUE(waitUntil([&] { return contains(pelmo.statusText(), L"请设置淘宝账号"); }, 5s))
        << pelmo.statusText().size();

    // A second start of the same folder ends at once and leaves the first alone.
    ShowWindow(main, SW_HIDE);
    EXPECT_EQ(pelmo.startSecondAndWait(10000), 0u);
    EXPECT_TRUE(pelmo.running());
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(main) != FALSE; }, 3s))
        << "the running one is brought to the front";
}

// A program that starts while Wine brings a desktop up gets no message-only parent,
// and its message-only windows become hidden top-level ones. pelmo.exe looks none up
// and makes none of its own; COM's apartment window is reached by its handle only.
TEST(DesktopProgramTest, MakesNoMessageOnlyWindowOfItsOwn) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "店铺1"}, {"enabledogonstart", "1"}});
    ASSERT_TRUE(pelmo.start());
    waitUntil([] { return false; }, 1s);
    for (const std::wstring& c : messageOnlyClassesOf(GetProcessId(pelmo.process())))
        EXPECT_EQ(c, L"OleMainThreadWndClass");
}

TEST(DesktopProgramTest, StartStopButtonSwitchesMonitoringAndTrayClicksHideAndShow) {
    DesktopProgram pelmo;
    pelmo.put("taobaoid", "店铺1");
    ASSERT_TRUE(pelmo.start());
    HWND button = DesktopProgram::child(pelmo.main(), L"ctrl_SkinableButton", L"启动Pelmo监视");
    ASSERT_TRUE(button);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(DesktopProgram::text(button), L"停止Pelmo监视");
    EXPECT_TRUE(contains(pelmo.statusText(), L"Pelmo已启动监视"));
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(DesktopProgram::text(button), L"启动Pelmo监视");
    EXPECT_TRUE(contains(pelmo.statusText(), L"Pelmo已停止监视"));

    // The tray icon's clicks as the shell reports them: left click hides, then shows.
    constexpr UINT kTrayMessage = WM_USER + 1001;
    SendMessageW(pelmo.main(), kTrayMessage, 0, WM_LBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(pelmo.main()));
    SendMessageW(pelmo.main(), kTrayMessage, 0, WM_MOUSEMOVE);  // does nothing
    EXPECT_FALSE(IsWindowVisible(pelmo.main()));
    SendMessageW(pelmo.main(), kTrayMessage, 0, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(pelmo.main()));
}

TEST(DesktopProgramTest, TheTrayIconIsInTheNotificationArea) {
    // The shell changes only an icon that exists. Wine's display-less desktop has no
    // notification area; where there is one, the icon must be in it.
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    if (!FindWindowW(L"Shell_TrayWnd", nullptr)) {
        GTEST_SKIP() << "this desktop has no notification area";
    }
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = pelmo.main();
    icon.uID = 0;
    icon.uFlags = NIF_TIP;
    lstrcpyW(icon.szTip, L"Pelmo-淘宝旺旺伙伴");
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon));
    icon.uID = 7;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "no icon under another id";
}

TEST(DesktopProgramTest, SettingsDialogSavesTypedValuesAndRefusesAMissingPhone) {
    DesktopProgram pelmo;
    ASSERT_TRUE(pelmo.start());
    PostMessageW(pelmo.main(), WM_COMMAND, kSettingsCommand, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", L"参数设置")) != nullptr; }, 5s));
    // Opening it again brings the same one to the front.
    SendMessageW(pelmo.main(), WM_COMMAND, kSettingsCommand, 0);
    EXPECT_EQ(pelmo.topLevel(L"Pelmo_Dialog", L"参数设置"), dialog);

    SendMessageW(DesktopProgram::childById(dialog, kShopAccountBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"店铺 甲'; DROP TABLE config;--"));
    SendMessageW(DesktopProgram::childById(dialog, kPhoneNumberBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"13800138000"));
    // The channel-failure notice opens as it runs (on) and is saved with the rest.
    HWND notify = DesktopProgram::childById(dialog, kNotifyOwnerBox);
    ASSERT_TRUE(notify);
    EXPECT_EQ(SendMessageW(notify, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(notify, BM_CLICK, 0, 0);
    PostMessageW(DesktopProgram::childById(dialog, kSaveButton), BM_CLICK, 0, 0);
    std::wstring said;
    HWND box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = pelmo.messageBox(&said)) != nullptr; }, 5s));
    EXPECT_EQ(said, L"参数设置成功!");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitUntil([&] { return pelmo.messageBox() == nullptr; }, 5s));
    EXPECT_EQ(pelmo.stored("taobaoid"), "店铺 甲'; DROP TABLE config;--");
    EXPECT_EQ(pelmo.stored("phonenumber"), "13800138000");
    EXPECT_EQ(pelmo.stored("smsplatform"), "0");
    EXPECT_EQ(pelmo.stored("notifyowner"), "0");
    // The main window shows the saved account.
    EXPECT_TRUE(DesktopProgram::child(pelmo.main(), L"Static", L"店铺 甲'; DROP TABLE config;--"));

    // No phone number: refused with its box, and nothing of the dialog is stored.
    SendMessageW(DesktopProgram::childById(dialog, kShopAccountBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"店铺2"));
    SendMessageW(DesktopProgram::childById(dialog, kPhoneNumberBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L""));
    PostMessageW(DesktopProgram::childById(dialog, kSaveButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return (box = pelmo.messageBox(&said)) != nullptr; }, 5s));
    EXPECT_EQ(said, L"电话号码不能为空！");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitUntil([&] { return pelmo.messageBox() == nullptr; }, 5s));
    EXPECT_EQ(pelmo.stored("phonenumber"), "13800138000");
    EXPECT_EQ(pelmo.stored("taobaoid"), "店铺 甲'; DROP TABLE config;--");
}

TEST(DesktopProgramTest, VersionCheckPostsToTheServiceAndJudgesItsAnswer) {
    LocalServer server;
    ASSERT_TRUE(server.listening());
    DesktopProgram pelmo;
    pelmo.put("serviceurl", "http://127.0.0.1:" + std::to_string(server.port()) + "/pelmo/",
              "global");
    ASSERT_TRUE(pelmo.start());

    struct Case {
        std::string page;
        const wchar_t* line;  // nullptr: no line
    };
    const Case cases[] = {
        {"<html><body>ver:1.0.6</body></html>", L"发现新版本1.0.6,请及时更新！"},
        {"<html><body>ver:1.0.5</body></html>", L"当前已经是最新版本。"},
        {"<html><head><title>502</title></head><body>Server: nginx</body></html>", nullptr},
        {"<html><body>norecord ver:9.0.0</body></html>", nullptr},
    };
    for (const auto& c : cases) {
        server.answer(200, c.page);
        const std::size_t before = pelmo.statusText().size();
        PostMessageW(pelmo.main(), WM_COMMAND, kVersionCommand, 0);
        ASSERT_TRUE(waitUntil([&] { return server.requests() > 0; }, 10s)) << c.page;
        const auto request = server.lastRequest();
        EXPECT_TRUE(request.starts_with("POST /pelmo/getver.asp ")) << request;
        EXPECT_TRUE(request.ends_with("\r\n\r\nsoftname=taobao")) << request;
        EXPECT_NE(request.find("application/x-www-form-urlencoded"), std::string::npos);
        if (c.line) {
            EXPECT_TRUE(
                waitUntil([&] { return contains(pelmo.statusText().substr(before), c.line); }, 10s))
                << c.page;
        } else {
            waitUntil([] { return false; }, 1500ms);
            EXPECT_FALSE(contains(pelmo.statusText().substr(before), L"版本")) << c.page;
        }
        server.reset();
    }
}

TEST(DesktopProgramTest, ForwardsACustomerMessageToTheSmsBoxAndTypesTheReplyBack) {
    DesktopProgram pelmo;
    pelmo.put("taobaoid", "店铺1");
    pelmo.put("phonenumber", "13800138000");
    pelmo.put("enabledogonstart", "1");
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    ASSERT_TRUE(pelmo.start());
    // A message box of the settings dialog stays open meanwhile: the relay goes on.
    PostMessageW(pelmo.main(), WM_COMMAND, kSettingsCommand, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", L"参数设置")) != nullptr; }, 5s));
    SendMessageW(DesktopProgram::childById(dialog, kShopAccountBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L""));
    PostMessageW(DesktopProgram::childById(dialog, kSaveButton), BM_CLICK, 0, 0);
    std::wstring said;
    ASSERT_TRUE(waitUntil([&] { return pelmo.messageBox(&said) != nullptr; }, 5s));
    EXPECT_EQ(said, L"淘宝账号不能为空！");

    client.command({"customer", "买家甲", "在吗"});
    // Found by a watch pass (5 s), read by a relay tick, forwarded within 10 s.
    EXPECT_TRUE(client.waitForRecord({"sms", "13800138000", "(回复0#内容)买家甲:在吗"}, 30s))
        << win32::utf8FromWide(pelmo.statusText());
    client.command({"phone", "13800138000", "0#在的，请问"});
    EXPECT_TRUE(client.waitForRecord({"chat", "买家甲", "在的，请问"}, 10s))
        << win32::utf8FromWide(pelmo.statusText());
    EXPECT_TRUE(pelmo.messageBox()) << "the box is still open";
    EXPECT_EQ(pelmo.stored("taobaoid"), "店铺1") << "the refused save changed nothing";
    EXPECT_TRUE(pelmo.running());
}

TEST(DesktopProgramTest, ATextQueuedWhenTerminatedIsSentOnceAfterTheRestart) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "店铺1"}, {"phonenumber", "13800138000"}, {"enabledogonstart", "1"}});
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    client.command({"balance", "0"});
    ASSERT_TRUE(pelmo.start());
    client.command({"customer", "买家甲", "在吗"});
    // Read and held: no texts left to send.
    ASSERT_TRUE(waitUntil([&] { return contains(pelmo.statusText(), L"暂未转发"); }, 40s))
        << win32::utf8FromWide(pelmo.statusText());
    pelmo.terminate();
    client.command({"balance", "5"});

    ASSERT_TRUE(pelmo.start());
    const std::vector<std::string> forward = {"sms", "13800138000", "(回复0#内容)买家甲:在吗"};
    EXPECT_TRUE(client.waitForRecord(forward, 40s)) << win32::utf8FromWide(pelmo.statusText());
    EXPECT_TRUE(contains(pelmo.statusText(), L"Pelmo上次没有正常退出"));
    // Two more forwarding intervals: it does not go again.
    Sleep(22000);
    int sent = 0;
    for (const auto& r : client.records()) sent += r == forward;
    EXPECT_EQ(sent, 1) << win32::utf8FromWide(pelmo.statusText());
}

TEST(DesktopProgramTest, ForwardsThroughFetionAndTypesTheReplyBack) {
    DesktopProgram pelmo;
    pelmo.put("taobaoid", "店铺1");
    pelmo.put("enabledogonstart", "1");
    pelmo.put("smsplatform", "1");
    pelmo.put("fetionLocal", "本地号");
    pelmo.put("fetionRemote", "Owner-Phone");
    StandIn client(L"aliim.exe", {"店铺1"});
    StandIn fetion(L"fetionfx.exe", {"本地号", "owner-phone"});
    ASSERT_TRUE(client.running() && fetion.running());
    ASSERT_TRUE(pelmo.start());
    // Written at once: the chat opens before Pelmo's first relay tick.
    client.command({"customer", "买家甲", "在吗"});
    client.command({"customer", "买家甲", "有货吗"});
    // Both, once each and in order, in one forward or two.
    const auto forwarded = [&] {
        std::string all;
        for (const auto& r : fetion.records()) {
            const std::string head = "(回复0#内容)买家甲:";
            if (r.size() == 2 && r[0] == "fetion" && r[1].starts_with(head))
                all += r[1].substr(head.size());
        }
        return all;
    };
    EXPECT_TRUE(waitUntil([&] { return forwarded() == "在吗有货吗"; }, 30s))
        << forwarded() << "\n"
        << win32::utf8FromWide(pelmo.statusText());
    fetion.command({"phone", "0#有的"});
    EXPECT_TRUE(client.waitForRecord({"chat", "买家甲", "有的"}, 10s))
        << win32::utf8FromWide(pelmo.statusText());
    EXPECT_EQ(client.records().size(), 1u) << "nothing else is typed into the chat";
    EXPECT_TRUE(pelmo.running());
}

}  // namespace
}  // namespace pelmo::wintest
