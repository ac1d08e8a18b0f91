// The delivery record "消息记录" of pelmo.exe, opened from the tools menu while the
// relay forwards through the stand-in chat client and types the phone's reply back:
// the rows it lists are read from outside, as the owner would read them.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "support/DesktopProgram.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

constexpr int kRecordCommand = 16;
constexpr int kSummaryLabel = 501, kRecordList = 502, kRefreshButton = 503;
constexpr int kColumns = 5;

using Rows = std::vector<std::vector<std::wstring>>;

// The list's rows, read through memory of the program that owns it (the list's
// messages carry pointers that only mean something there).
Rows listRows(HWND list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    Rows rows;
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return rows;
    constexpr int kChars = 1024;
    const SIZE_T size = sizeof(LVITEMW) + kChars * sizeof(wchar_t);
    auto* remote =
        static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; remote && row < count; ++row) {
        std::vector<std::wstring>& cells = rows.emplace_back();
        for (int column = 0; column < kColumns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = reinterpret_cast<LPWSTR>(remote + sizeof(LVITEMW));
            item.cchTextMax = kChars;
            WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
            const auto length =
                SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
            std::wstring text(static_cast<std::size_t>(length), L'\0');
            ReadProcessMemory(process, remote + sizeof(LVITEMW), text.data(),
                              text.size() * sizeof(wchar_t), nullptr);
            cells.push_back(text);
        }
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return rows;
}

bool contains(const std::wstring& text, std::wstring_view part) {
    return text.find(part) != std::wstring::npos;
}

std::string shown(const Rows& rows) {
    std::string all;
    for (const auto& r : rows) {
        for (const auto& cell : r) all += win32::utf8FromWide(cell) + " | ";
        all += "\n";
    }
    return all;
}

TEST(DeliveryRecordTest, ListsTheMessageTheRelayForwardedAndTheReplyItTypedBack) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "店铺1"}, {"phonenumber", "13800138000"}, {"enabledogonstart", "1"}});
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    ASSERT_TRUE(pelmo.start());

    pelmo.command(kRecordCommand);
    HWND record = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (record = pelmo.topLevel(L"Pelmo_Dialog", L"消息记录")) != nullptr; }, 5s));
    HWND list = DesktopProgram::childById(record, kRecordList);
    HWND summary = DesktopProgram::childById(record, kSummaryLabel);
    ASSERT_TRUE(list && summary);
    EXPECT_TRUE(waitUntil(
        [&] { return contains(DesktopProgram::text(summary), L"今天还没有顾客消息"); }, 10s))
        << win32::utf8FromWide(DesktopProgram::text(summary));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);

    // The window stays open while the relay works.
    client.command({"customer", "买家甲", "在吗"});
    ASSERT_TRUE(client.waitForRecord({"sms", "13800138000", "(回复0#内容)买家甲:在吗"}, 30s))
        << win32::utf8FromWide(pelmo.statusText());
    client.command({"phone", "13800138000", "0#在的，请问"});
    ASSERT_TRUE(client.waitForRecord({"chat", "买家甲", "在的，请问"}, 10s))
        << win32::utf8FromWide(pelmo.statusText());

    // Seen on the chat page within a few relay ticks; the window reads again by itself.
    const auto complete = [&](const Rows& rows) {
        return rows.size() == 2 && rows[0][1] == L"0" && rows[0][2] == L"买家甲" &&
               rows[0][3] == L"在吗" && contains(rows[0][4], L"已由短信转发") &&
               rows[1][2] == L"买家甲" && rows[1][3] == L"回复（短信）：在的，请问" &&
               contains(rows[1][4], L"已在聊天窗口中见到");
    };
    Rows rows;
    EXPECT_TRUE(waitUntil([&] { return complete(rows = listRows(list)); }, 30s))
        << shown(rows) << win32::utf8FromWide(DesktopProgram::text(summary));
    EXPECT_TRUE(
        contains(DesktopProgram::text(summary), L"1 个会话，1 条顾客消息（已转发 1 条），1 条回复"))
        << win32::utf8FromWide(DesktopProgram::text(summary));

    // A second customer's message, read again with 刷新.
    client.command({"customer", "买家乙", "有货吗"});
    ASSERT_TRUE(client.waitForRecord({"sms", "13800138000", "(回复1#内容)买家乙:有货吗"}, 30s))
        << win32::utf8FromWide(pelmo.statusText());
    PostMessageW(DesktopProgram::childById(record, kRefreshButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            rows = listRows(list);
            return rows.size() == 3 && rows[2][2] == L"买家乙" && rows[2][3] == L"有货吗";
        },
        10s))
        << shown(rows);
    EXPECT_TRUE(pelmo.running());
}

}  // namespace
}  // namespace pelmo::wintest
