// pelmo.exe on a screen of 144 dots per inch (150 %): it declares itself DPI aware,
// so it reads 144 and lays its windows out for it; in every window and dialog each
// control lies inside its parent, none overlaps another, and each caption fits.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "support/DesktopProgram.h"
#include "support/StandIn.h"
#include "ui/forms/MainMenu.h"
#include "ui/win32/Dialogs.h"

namespace pelmo::wintest {
namespace {

constexpr int kDpi = 144;
using forms::MenuCommand;

// The user's LogPixels set for the programs started while it lives; the old value
// (or none) back afterwards.
class ScreenDpi {
  public:
    explicit ScreenDpi(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key_, nullptr);
        DWORD value = 0, size = sizeof value;
        if (RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                             &size) == ERROR_SUCCESS)
            old_ = value;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                       sizeof dpi);
    }
    ~ScreenDpi() {
        if (old_) {
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*old_),
                           sizeof *old_);
        } else {
            RegDeleteValueW(key_, L"LogPixels");
        }
        RegCloseKey(key_);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

  private:
    HKEY key_ = nullptr;
    std::optional<DWORD> old_;
};

// The program's text font at the test's dots per inch: 9 point 宋体, as pelmo.exe
// makes it (bold for its skinned buttons, larger for the about box's version).
HFONT programFont(int weight = FW_NORMAL, int scale = 1) {
    LOGFONTW lf{};
    lf.lfHeight = -(9 * kDpi / 72) * scale;
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    wcscpy_s(lf.lfFaceName, L"宋体");
    return CreateFontIndirectW(&lf);
}

std::wstring className(HWND w) {
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    return cls;
}

// The window's place in its parent's client area.
RECT placeInParent(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string describe(HWND w) {
    std::ostringstream out;
    const RECT r = placeInParent(w);
    out << win32::utf8FromWide(className(w)) << " " << GetDlgCtrlID(w) << " \""
        << win32::utf8FromWide(DesktopProgram::text(w)) << "\" (" << r.left << "," << r.top << ","
        << r.right << "," << r.bottom << ")";
    return out.str();
}

std::vector<HWND> visibleChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c)) children.push_back(c);
    }
    return children;
}

// The room a caption needs in the control: width and height, words wrapped where
// the control wraps them.
SIZE needed(HDC dc, HWND control, HFONT font, int width, bool wraps) {
    const std::wstring text = DesktopProgram::text(control);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, wraps ? width : 100000, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    return {r.right - r.left, r.bottom - r.top};
}

// Every fault of the window's controls, one line each.
void checkControls(HWND parent, std::vector<std::string>& faults) {
    HDC dc = GetDC(nullptr);
    HFONT normal = programFont(), bold = programFont(FW_BOLD),
          large = programFont(FW_BOLD, 8);  // the about box's version: 8/5 of the font
    LOGFONTW lf{};
    GetObjectW(large, sizeof lf, &lf);
    DeleteObject(large);
    lf.lfHeight = lf.lfHeight / 5;
    large = CreateFontIndirectW(&lf);
    RECT client{};
    GetClientRect(parent, &client);
    const std::vector<HWND> children = visibleChildren(parent);
    for (std::size_t i = 0; i < children.size(); ++i) {
        HWND c = children[i];
        const RECT r = placeInParent(c);
        RECT inside{};
        // A control put wholly beyond the edge is one no one is meant to see.
        if (!IntersectRect(&inside, &r, &client)) continue;
        if (!EqualRect(&inside, &r)) faults.push_back("cut by its parent's edge: " + describe(c));
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const RECT s = placeInParent(children[j]);
            RECT both{}, seen{};
            if (IntersectRect(&both, &r, &s) && IntersectRect(&seen, &s, &client))
                faults.push_back("overlaps: " + describe(c) + " and " + describe(children[j]));
        }
        const std::wstring cls = className(c);
        const LONG style = GetWindowLongW(c, GWL_STYLE);
        const int width = r.right - r.left, height = r.bottom - r.top;
        if (!DesktopProgram::text(c).empty()) {
            SIZE need{};
            int room = width, roomHeight = height;
            if (cls == L"Static") {
                const bool version = GetDlgCtrlID(c) == win32ui::Dialogs::kAboutVersionLabel;
                need = needed(dc, c, version ? large : normal, width, true);
            } else if (cls == L"Button") {
                // The check or option box and its gap before the caption.
                room -= MulDiv(16, kDpi, 96);
                need = needed(dc, c, normal, room, false);
            } else if (cls == L"ctrl_SkinableButton") {
                room -= 2 * 6;
                need = needed(dc, c, bold, room, false);
            }
            if (need.cx > room || need.cy > roomHeight)
                faults.push_back("caption cut (needs " + std::to_string(need.cx) + "x" +
                                 std::to_string(need.cy) + "): " + describe(c));
        }
        if (cls == L"Edit" && !(style & ES_MULTILINE)) {
            TEXTMETRICW tm{};
            HGDIOBJ old = SelectObject(dc, normal);
            GetTextMetricsW(dc, &tm);
            SelectObject(dc, old);
            if (height < tm.tmHeight + 4)
                faults.push_back("edit box lower than its text: " + describe(c));
        }
        checkControls(c, faults);
    }
    DeleteObject(normal);
    DeleteObject(bold);
    DeleteObject(large);
    ReleaseDC(nullptr, dc);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(HighDpiTest, EveryWindowIsLaidOutForTheScreensDotsPerInchWithNothingCutOrOverlapping) {
    const ScreenDpi screen(kDpi);
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "shop1"}, {"phonenumber", "13800000000"}, {"smsplatform", "0"}});
    ASSERT_TRUE(pelmo.start());
    std::vector<std::string> faults;
    checkControls(pelmo.main(), faults);
    EXPECT_TRUE(faults.empty()) << "main window:\n" << joined(faults);

    const struct {
        MenuCommand command;
        const wchar_t* title;
        int widthTwips;  // the dialog's width at any DPI
    } dialogs[] = {
        {.command = MenuCommand::Settings, .title = L"参数设置", .widthTwips = 7500},
        {.command = MenuCommand::AdFilter, .title = L"广告过滤设置", .widthTwips = 8070},
        {.command = MenuCommand::Report, .title = L"使用报告", .widthTwips = 10350},
        {.command = MenuCommand::About, .title = L"关于", .widthTwips = 6600},
        {.command = MenuCommand::Record, .title = L"消息记录", .widthTwips = 12000},
    };
    for (const auto& d : dialogs) {
        pelmo.command(static_cast<int>(d.command));
        HWND dialog = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (dialog = pelmo.topLevel(L"Pelmo_Dialog", d.title)) != nullptr; }, 5s))
            << win32::utf8FromWide(d.title);
        RECT r{};
        GetWindowRect(dialog, &r);
        // Laid out at 144 dpi, not at 96 and stretched by the system.
        EXPECT_EQ(r.right - r.left, MulDiv(d.widthTwips, kDpi, 1440))
            << win32::utf8FromWide(d.title);
        // The settings in each of its channels.
        const int channels[] = {win32ui::Dialogs::kSmsChannelOption,
                                win32ui::Dialogs::kFetionChannelOption};
        const bool settings = d.command == MenuCommand::Settings;
        for (int pass = 0; pass < (settings ? 2 : 1); ++pass) {
            if (settings)
                SendMessageW(DesktopProgram::childById(dialog, channels[pass]), BM_CLICK, 0, 0);
            faults.clear();
            checkControls(dialog, faults);
            EXPECT_TRUE(faults.empty()) << win32::utf8FromWide(d.title) << ":\n" << joined(faults);
        }
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        waitUntil([&] { return !pelmo.topLevel(L"Pelmo_Dialog", d.title); }, 5s);
    }
}

}  // namespace
}  // namespace pelmo::wintest
