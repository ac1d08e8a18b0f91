// pelmo.exe on the simulated desktop, driven from outside: the playable window's
// controls worked with window messages, as a person would type and click.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <fstream>

#include "simulation/win32/PlayableWindowIds.h"
#include "support/DesktopProgram.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

using namespace sim::playable;

bool contains(const std::wstring& text, std::wstring_view part) {
    return text.find(part) != std::wstring::npos;
}

class SimulateTest : public ::testing::Test {
  protected:
    // Starts pelmo.exe with the arguments; the playable window beside the main one.
    void start(const std::wstring& arguments) {
        // A failed start ends only this helper and not the whole test, because the gtest ASSERT
        // macros return from the enclosing void function.
        ASSERT_TRUE(pelmo.start(arguments));
        // The poll runs for up to ten seconds. The window must be found by class and title and
        // must also be visible, since it may exist before it is shown. Each poll refreshes sim, so
        // the last handle found is the one kept.
        ASSERT_TRUE(waitUntil(
            [&] {
                sim = pelmo.topLevel(L"Pelmo_SimDesktop", L"模拟桌面 - Pelmo 试用");
                return sim && IsWindowVisible(sim);
            },
            10s));
    }
    // The child is looked up under sim by its control id on every call rather than cached, so
    // every helper below needs start to have set sim first.
    HWND control(int id) const { return DesktopProgram::childById(sim, id); }
    std::wstring text(int id) const { return DesktopProgram::text(control(id)); }
    void type(int id, const wchar_t* text) const {
        // WM_SETTEXT replaces the whole text at once rather than typing it key by key.
        // SendMessageW returns only after the control has taken the text.
        SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    // BM_CLICK makes the button act as if clicked, so the owner's click handler has run by the
    // time SendMessageW returns. That is why the checks after each click can run straight away,
    // without waiting.
    void click(int id) const { SendMessageW(control(id), BM_CLICK, 0, 0); }
    bool checked(int id) const {
        // Only BST_CHECKED counts; an indeterminate box reads as unchecked.
        return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::vector<std::wstring> chats() const {
        std::vector<std::wstring> names;
        // If the list box is not found, the count comes back as zero or LB_ERR, the loop does
        // nothing and the list is empty.
        const LRESULT n = SendMessageW(control(kChatList), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXTLEN gives the length without the terminator, so one more wchar is
            // allocated for the NUL that LB_GETTEXT writes, and the resize below drops it again.
            // For "buyer01" the length is 7, the buffer 8 and the result 7 characters.
            std::wstring name(
                static_cast<std::size_t>(SendMessageW(control(kChatList), LB_GETTEXTLEN, i, 0)) + 1,
                L'\0');
            SendMessageW(control(kChatList), LB_GETTEXT, i, reinterpret_cast<LPARAM>(name.data()));
            name.resize(name.size() - 1);
            names.push_back(name);
        }
        return names;
    }

    // This is the program under test. Settings are put into it before start, so it comes up with
    // them.
    DesktopProgram pelmo;
    // This holds the handle of the playable window, set by start; it stays null until then.
    HWND sim = nullptr;
};

TEST_F(SimulateTest, ACustomerTextReachesThePhoneAndTheReplyComesBackIntoItsChat) {
    pelmo.put("taobaoid", "店铺1");
    pelmo.put("phonenumber", "13800138000");
    pelmo.put("enabledogonstart", "1");
    start(L"--simulate");
    EXPECT_TRUE(checked(kClientSwitch));
    EXPECT_TRUE(waitUntil([&] { return text(kClientState) == L"账号 店铺1 已登录"; }, 5s))
        << text(kClientState).size();
    EXPECT_TRUE(contains(text(kFetionState), L"未设置飞信账号"));
    EXPECT_FALSE(IsWindowEnabled(control(kCustomerSend))) << "no chat to write in yet";

    type(kCustomerName, L"tb-buyer 甲");
    click(kOpenChat);
    // Opening the chat takes the typed name, clears the name box and enables Send, all already in
    // place when click returns.
    ASSERT_EQ(chats(), std::vector<std::wstring>{L"tb-buyer 甲"});
    EXPECT_EQ(text(kCustomerName), L"");
    EXPECT_TRUE(IsWindowEnabled(control(kCustomerSend)));
    // Pelmo's watch pass finds the chat before the customer writes.
    ASSERT_TRUE(waitUntil(
        [&] { return contains(pelmo.statusText(), L"检测到与\"tb-buyer 甲\"聊天窗口"); }, 15s));
    type(kCustomerText, L"在吗？这件有货吗");
    click(kCustomerSend);
    EXPECT_EQ(text(kCustomerText), L"");
    EXPECT_TRUE(contains(text(kTranscript), L"在吗？这件有货吗"));

    // The wait is up to 45 seconds for the customer's text to travel from the chat to the phone
    // panel.
    ASSERT_TRUE(waitUntil([&] { return contains(text(kPhoneTexts), L"在吗？这件有货吗"); }, 45s))
        << "status box:\n"
        << pelmo.statusText().size();
    EXPECT_TRUE(contains(text(kPhoneTexts), L"[短信] "));

    // The reply starts with the 0# prefix; the checks below expect the phone panel to echo the
    // whole reply at once, while only the text after the prefix reaches the transcript.
    type(kPhoneReply, L"0#有货，今天发");
    click(kReplySms);
    EXPECT_TRUE(contains(text(kPhoneTexts), L"我 → 短信：0#有货，今天发"));
    EXPECT_EQ(text(kPhoneReply), L"");
    EXPECT_TRUE(waitUntil([&] { return contains(text(kTranscript), L"有货，今天发"); }, 30s));
    EXPECT_FALSE(contains(text(kTranscript), L"0#")) << "only the reply goes into the chat";
}

// A first start, with no shop account yet, opens the settings dialog beside the
// status line that asks for the account.
TEST_F(SimulateTest, AFirstStartOffersTheSettingsDialog) {
    // No settings are put, so the program starts without a shop account.
    start(L"--simulate");
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", L"参数设置")) != nullptr; }, 5s));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(contains(pelmo.statusText(), L"请设置淘宝账号！"));
}

// On a 1024×768 screen (what Wine's null display gives the suite) the main window
// and the playable window stand side by side in the work area, neither covering
// the other, in --simulate and in the demo alike.
TEST_F(SimulateTest, OnA1024x768ScreenTheWindowsStandApartInsideTheWorkArea) {
    RECT area{};
    // The work area leaves out the taskbar. These asserts stop the test early on any screen
    // outside the 1000 to 1024 pixel width and 720 pixel height it is built for.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    ASSERT_LE(area.right - area.left, 1024)
        << "the case of a screen too narrow for the wide layout";
    ASSERT_GE(area.right - area.left, 1000);
    ASSERT_GE(area.bottom - area.top, 720);
    const auto inside = [&](const RECT& r) {
        // Edges equal to the work area count as inside, so a window whose right edge equals
        // area.right passes.
        return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
               r.bottom <= area.bottom;
    };
    for (const wchar_t* arguments : {L"--simulate", L"--demo"}) {
        SCOPED_TRACE(arguments);
        // Each mode runs in its own program instance, apart from the fixture's pelmo.
        DesktopProgram program;
        program.put("taobaoid", "店铺1");
        ASSERT_TRUE(program.start(arguments));
        HWND playable = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                // Only the class is matched here, so the window title plays no part in either
                // mode.
                playable = program.topLevel(L"Pelmo_SimDesktop");
                return playable && IsWindowVisible(playable);
            },
            10s));
        RECT main{}, own{}, both{};
        GetWindowRect(program.main(), &main);
        GetWindowRect(playable, &own);
        // IntersectRect returns zero when the rectangles do not overlap; windows that only share
        // an edge pass, since right and bottom are exclusive.
        EXPECT_FALSE(IntersectRect(&both, &main, &own))
            << "main " << main.left << "," << main.top << "-" << main.right << "," << main.bottom
            << "; playable " << own.left << "," << own.top << "-" << own.right << "," << own.bottom;
        EXPECT_TRUE(inside(main));
        EXPECT_TRUE(inside(own));
        // The tall layout keeps every control inside the window.
        RECT client{};
        GetClientRect(playable, &client);
        for (const int id : {kClientState, kFetionState, kChatList, kTranscript, kCustomerSend,
                             kPhoneTexts, kPhoneReply, kReplySms, kReplyFetion}) {
            RECT r{};
            GetWindowRect(DesktopProgram::childById(playable, id), &r);
            // With a null source, MapWindowPoints turns the rectangle's two screen corners into
            // the playable window's client coordinates. They then compare directly with
            // GetClientRect, whose origin is 0,0.
            MapWindowPoints(nullptr, playable, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                        r.bottom <= client.bottom)
                << id;
        }
    }
}

TEST_F(SimulateTest, SwitchesLogTheSimulatedProgramsOutAndInAndChatsOpenAndClose) {
    pelmo.put("taobaoid", "店铺1");
    pelmo.put("enabledogonstart", "1");
    // The --sim-chats 2 argument makes the playable window open two chats by itself, named buyer01
    // and buyer02, as the checks below expect.
    start(L"--simulate --sim-chats 2");
    EXPECT_TRUE(waitUntil([&] { return chats().size() == 2u; }, 5s));
    EXPECT_FALSE(pelmo.topLevel(L"Pelmo_Dialog", L"参数设置")) << "an account is set";
    EXPECT_EQ(chats(), (std::vector<std::wstring>{L"buyer01", L"buyer02"}));
    click(kOpenChat);  // no name: the next free one
    EXPECT_EQ(chats().size(), 3u);
    EXPECT_EQ(chats().back(), L"buyer03");

    // LB_SETCURSEL sends no notification to the parent, so LBN_SELCHANGE is sent by hand to let
    // the window learn the selection before Close is clicked.
    SendMessageW(control(kChatList), LB_SETCURSEL, 0, 0);
    SendMessageW(sim, WM_COMMAND, MAKEWPARAM(kChatList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control(kChatList)));
    click(kCloseChat);
    // Closing the first entry leaves the other two in their order.
    EXPECT_EQ(chats(), (std::vector<std::wstring>{L"buyer02", L"buyer03"}));

    // Switching the client off logs it out, empties the chat list and disables opening chats, all
    // before click returns.
    click(kClientSwitch);
    EXPECT_FALSE(checked(kClientSwitch));
    EXPECT_EQ(text(kClientState), L"未登录");
    EXPECT_TRUE(chats().empty()) << "the chats went with the client";
    EXPECT_FALSE(IsWindowEnabled(control(kOpenChat)));
    // Pelmo sees the client gone.
    EXPECT_TRUE(waitUntil(
        [&] { return DesktopProgram::child(pelmo.main(), L"Static", L"已退出") != nullptr; }, 15s));
    click(kClientSwitch);
    EXPECT_TRUE(checked(kClientSwitch));
    EXPECT_EQ(text(kClientState), L"账号 店铺1 已登录");
    EXPECT_TRUE(IsWindowEnabled(control(kOpenChat)));

    // Closing the window only puts it aside.
    SendMessageW(sim, WM_CLOSE, 0, 0);
    // IsWindow shows the handle survives WM_CLOSE, and running shows the process did not exit.
    EXPECT_TRUE(IsWindow(sim));
    EXPECT_TRUE(pelmo.running());
}

TEST_F(SimulateTest, TheDemoPlaysToItsEndInAFolderOfItsOwn) {
    // A short scenario in the demo's format: the owner's reply lands in the chat.
    const auto scenario = pelmo.folder() / "short-demo.jsonl";
    // Each JSONL line is one event: at is its offset on the demo's clock and do is the action. The
    // stream is binary, so line endings are written unchanged.
    std::ofstream(scenario, std::ios::binary)
        << R"({"at":0,"do":"settings","values":{"taobaoid":"shop1","phonenumber":"13800000000","enabledogonstart":1}}
{"at":0,"do":"start"}
{"at":500,"do":"client.login","phoneBound":true,"smsLeft":20}
{"at":1000,"do":"chat.say","customer":"tb-buyer1","text":"在吗"}
{"at":2000,"do":"chat.say","customer":"tb-buyer1","text":"有货吗"}
{"at":3000,"do":"owner.say","customer":"tb-buyer1","text":"亲，在的"}
{"at":4000,"do":"end"}
)";
    // The path is quoted because the folder may hold spaces.
    start(L"--demo \"" + scenario.wstring() + L"\"");
    EXPECT_TRUE(waitUntil([&] { return contains(text(kDemoState), L"演示播放中"); }, 3s))
        << text(kDemoState).size();
    // This is an ASSERT because the checks after it need the demo to have reached its end.
    ASSERT_TRUE(waitUntil([&] { return text(kDemoState) == L"演示结束。"; }, 15s));
    EXPECT_TRUE(IsWindowVisible(control(kDemoState)));
    EXPECT_EQ(chats(), std::vector<std::wstring>{L"tb-buyer1"});
    EXPECT_TRUE(contains(text(kTranscript), L"有货吗"));
    EXPECT_TRUE(contains(text(kTranscript), L"亲，在的"));
    EXPECT_TRUE(checked(kClientSwitch));
    // Pelmo ran with the demo's settings, monitoring from its start.
    EXPECT_TRUE(DesktopProgram::child(pelmo.main(), L"Static", L"shop1"));
    EXPECT_TRUE(contains(pelmo.statusText(), L"Pelmo已启动监视"));
    // The owner's folder holds none of it.
    EXPECT_EQ(pelmo.stored("taobaoid"), "");
}

TEST_F(SimulateTest, TheShippedDemoStartsAndABrokenOneSaysWhy) {
    {
        // The shipped demo runs in its own program inside a block, so that object has gone out of
        // scope before the broken scenario starts.
        DesktopProgram shipped;
        ASSERT_TRUE(shipped.start(L"--demo"));
        HWND window = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (window = shipped.topLevel(L"Pelmo_SimDesktop")); }, 10s));
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto t = DesktopProgram::text(DesktopProgram::childById(window, kDemoState));
                // Both the playing status and the total of 125 seconds of the shipped scenario
                // must show.
                return contains(t, L"演示播放中") && contains(t, L"/ 125 秒");
            },
            5s));
        // The shipped demo logs the chat client in with its own shop.
        EXPECT_TRUE(waitUntil(
            [&] {
                return DesktopProgram::text(DesktopProgram::childById(window, kClientState)) ==
                       L"账号 shop1 已登录";
            },
            5s));
    }
    const auto scenario = pelmo.folder() / "broken.jsonl";
    std::ofstream(scenario, std::ios::binary) << "{\"do\":\"start\"}\n{\"do\":\"fly\"}\n";
    start(L"--demo \"" + scenario.wstring() + L"\"");
    EXPECT_TRUE(waitUntil([&] { return contains(text(kDemoState), L"演示无法播放：line 2"); }, 5s))
        << text(kDemoState).size();
    // This path, which has spaces, does not exist; it must give a read error rather than a parse
    // error.
    const auto missing = pelmo.folder() / "no such demo.jsonl";
    // This uses another instance, because the fixture's pelmo is already playing the broken demo.
    DesktopProgram other;
    ASSERT_TRUE(other.start(L"--demo \"" + missing.wstring() + L"\""));
    HWND window = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (window = other.topLevel(L"Pelmo_SimDesktop")); }, 10s));
    EXPECT_TRUE(waitUntil(
        [&] {
            return contains(DesktopProgram::text(DesktopProgram::childById(window, kDemoState)),
                            L"演示无法播放：cannot read");
        },
        5s));
}

}  // namespace
}  // namespace pelmo::wintest
