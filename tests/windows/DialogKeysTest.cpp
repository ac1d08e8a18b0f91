// pelmo.exe's dialogs worked by keys alone, as a keyboard user works them: the
// keys are posted to the control that has the focus, so they pass through the
// program's message loop as typed keys do.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DesktopProgram.h"
#include "support/StandIn.h"
#include "ui/forms/MainMenu.h"
#include "ui/win32/Dialogs.h"

namespace pelmo::wintest {
namespace {

using D = win32ui::Dialogs;
using forms::MenuCommand;

int number(MenuCommand c) { return static_cast<int>(c); }

// The control of the program's window thread that has the focus.
HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

int focusedId(HWND dialog) {
    HWND focus = focusOf(dialog);
    return focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
}

// A key pressed and let go where the focus is, as the keyboard posts it.
void press(HWND dialog, WPARAM key) {
    HWND to = focusOf(dialog);
    if (!to) to = dialog;
    PostMessageW(to, WM_KEYDOWN, key, 1);
    PostMessageW(to, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

// Tab, and the wait until the focus moved on.
void tab(HWND dialog) {
    HWND before = focusOf(dialog);
    press(dialog, VK_TAB);
    waitUntil([&] { return focusOf(dialog) != before; }, 2s);
}

// Typed into the control with the focus; waits until it shows.
void type(HWND dialog, std::wstring_view text) {
    HWND to = focusOf(dialog);
    for (const wchar_t c : text) PostMessageW(to, WM_CHAR, c, 1);
    waitUntil([&] { return DesktopProgram::text(to).find(text) != std::wstring::npos; }, 2s);
}

HWND open(DesktopProgram& pelmo, MenuCommand command, const wchar_t* title) {
    pelmo.command(number(command));
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", title)) != nullptr; }, 5s);
    return dialog;
}

// The settings by keys: the focus starts in the account box, Tab goes through the
// fields in the order they read to the phone number, Enter saves; what is typed
// afterwards and left with Esc is not saved.
TEST(DialogKeysTest, TheSettingsAreTypedTabbedSavedWithEnterAndLeftWithEsc) {
    DesktopProgram pelmo;
    pelmo.put({{"smsplatform", "0"}});
    ASSERT_TRUE(pelmo.start());
    // A first start without an account may offer the settings itself.
    HWND dialog = pelmo.topLevel(L"Pelmo_Dialog", L"参数设置");
    if (!dialog) dialog = open(pelmo, MenuCommand::Settings, L"参数设置");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return focusedId(dialog) == D::kShopAccountBox; }, 5s))
        << "focus on " << focusedId(dialog);
    type(dialog, L"shop9");

    // The start at logon is offered only where the system can do it.
    std::vector<int> reading = {D::kMonitorOnStartBox, D::kNotifyOwnerBox, D::kAnswerRefusedBox};
    if (IsWindowVisible(DesktopProgram::childById(dialog, D::kStartAtLogonBox)))
        reading.push_back(D::kStartAtLogonBox);
    reading.insert(reading.end(), {D::kSmsChannelOption, D::kFetionChannelOption,
                                   D::kIconLeftOption, D::kIconRightOption, D::kPhoneNumberBox});
    std::vector<int> visited;
    for (std::size_t i = 0; i < reading.size(); ++i) {
        tab(dialog);
        visited.push_back(focusedId(dialog));
    }
    EXPECT_EQ(visited, reading);
    type(dialog, L"13900000001");
    press(dialog, VK_RETURN);
    EXPECT_EQ(pelmo.answerBox(IDOK, 5s), L"参数设置成功!");
    EXPECT_EQ(pelmo.stored("taobaoid"), "shop9");
    EXPECT_EQ(pelmo.stored("phonenumber"), "13900000001");
    EXPECT_TRUE(IsWindowVisible(dialog)) << "saving keeps the dialog open";

    // Back to the account box (Shift is not pressed for the program: Tab wraps).
    ASSERT_TRUE(waitUntil([&] { return focusedId(dialog) != 0; }, 2s));
    for (int i = 0; i < 20 && focusedId(dialog) != D::kShopAccountBox; ++i) tab(dialog);
    ASSERT_EQ(focusedId(dialog), D::kShopAccountBox) << "Tab wraps round to the first field";
    type(dialog, L"other");
    press(dialog, VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(dialog); }, 5s));
    EXPECT_FALSE(pelmo.messageBox()) << "Esc asks nothing";
    EXPECT_EQ(pelmo.stored("taobaoid"), "shop9");
}

// Tab reaches the buttons too; Space presses the one with the focus, and Enter
// presses it rather than the default.
TEST(DialogKeysTest, SpaceAndEnterPressTheButtonThatHasTheFocus) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"}, {"phonenumber", "13800000000"}, {"smsplatform", "0"}});
    ASSERT_TRUE(pelmo.start());
    for (const WPARAM key : {VK_SPACE, VK_RETURN}) {
        HWND dialog = open(pelmo, MenuCommand::Settings, L"参数设置");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([&] { return focusedId(dialog) != 0; }, 5s));
        for (int i = 0; i < 20 && focusedId(dialog) != D::kExitButton; ++i) tab(dialog);
        ASSERT_EQ(focusedId(dialog), D::kExitButton);
        press(dialog, key);
        EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(dialog); }, 5s)) << key;
        EXPECT_FALSE(pelmo.messageBox()) << "退出 saves nothing: " << key;
        waitUntil([&] { return !pelmo.topLevel(L"Pelmo_Dialog", L"参数设置"); }, 5s);
    }
}

// Every other dialog: the focus starts inside it; the filter saves with Enter;
// the boxes that only show close with Enter; Esc closes each.
TEST(DialogKeysTest, EveryDialogTakesTheFocusClosesWithEscAndHasADefaultButton) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"}, {"phonenumber", "13800000000"}, {"smsplatform", "0"}});
    ASSERT_TRUE(pelmo.start());
    const struct {
        MenuCommand command;
        const wchar_t* title;
        bool enterCloses;
    } dialogs[] = {
        {.command = MenuCommand::AdFilter, .title = L"广告过滤设置", .enterCloses = false},
        {.command = MenuCommand::Report, .title = L"使用报告", .enterCloses = true},
        {.command = MenuCommand::About, .title = L"关于", .enterCloses = true},
        {.command = MenuCommand::Record, .title = L"消息记录", .enterCloses = true},
    };
    for (const auto& d : dialogs) {
        for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
            HWND dialog = open(pelmo, d.command, d.title);
            ASSERT_TRUE(dialog) << number(d.command);
            EXPECT_TRUE(waitUntil([&] { return focusedId(dialog) != 0; }, 5s))
                << "focus inside " << number(d.command);
            press(dialog, key);
            const bool closes = key == VK_ESCAPE || d.enterCloses;
            EXPECT_EQ(waitUntil([&] { return !IsWindowVisible(dialog); }, closes ? 5s : 1s), closes)
                << number(d.command) << " key " << key;
            if (!closes) {
                // The filter's default is 保存: Enter stored what the box holds.
                EXPECT_FALSE(pelmo.messageBox());
                press(dialog, VK_ESCAPE);
                EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(dialog); }, 5s));
            }
            waitUntil([&] { return !pelmo.topLevel(L"Pelmo_Dialog", d.title); }, 5s);
        }
    }
    EXPECT_TRUE(IsWindowEnabled(pelmo.main())) << "the about box let go of the main window";
}

// The filter's length typed and saved with Enter.
TEST(DialogKeysTest, TheFilterLengthIsSavedWithEnter) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"}, {"phonenumber", "13800000000"}, {"smsplatform", "0"}});
    ASSERT_TRUE(pelmo.start());
    HWND dialog = open(pelmo, MenuCommand::AdFilter, L"广告过滤设置");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return focusedId(dialog) == D::kLongAdBox; }, 5s));
    tab(dialog);
    ASSERT_EQ(focusedId(dialog), D::kLongAdLengthBox);
    type(dialog, L"60");  // Tab selected the old length: typing replaces it
    press(dialog, VK_RETURN);
    EXPECT_TRUE(pelmo.waitForStored("longadlength", "60"));
}

}  // namespace
}  // namespace pelmo::wintest
