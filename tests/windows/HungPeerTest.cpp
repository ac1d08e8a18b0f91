// A chat client that hangs while pelmo.exe has a text to type: pelmo.exe's window
// goes on answering, and the text goes out once, when the client answers again.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/AnsiText.h"
#include "support/DesktopProgram.h"
#include "support/StandIn.h"

namespace pelmo::wintest {
namespace {

int count(const std::wstring& text, std::wstring_view part) {
    int n = 0;
    for (auto at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(HungPeerTest, AClientThatHangsWhilePelmoTypesHoldsNeitherItsWindowNorTheText) {
    DesktopProgram pelmo;
    pelmo.put({{"taobaoid", "店铺1"}, {"phonenumber", "13800138000"}, {"enabledogonstart", "1"}});
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    client.command({"opensms"});
    ASSERT_TRUE(pelmo.start());
    client.command({"customer", "买家甲", "在吗"});
    ASSERT_TRUE(waitUntil([&] { return count(pelmo.statusText(), L")说:在吗") > 0; }, 10s))
        << win32::utf8FromWide(pelmo.statusText());
    // Hung between two ticks (a page call already waiting when the client stops
    // answering is ended by the message filter on Windows; Wine lets it wait), before
    // the next forward (every 10 s) and for longer than one.
    waitUntil([] { return false; }, 1s);
    ASSERT_TRUE(client.hang(12s));
    const ULONGLONG hangEnds = GetTickCount64() + 11000;
    int answered = 0;
    int asked = 0;
    while (GetTickCount64() < hangEnds) {
        DWORD_PTR result = 0;
        ++asked;
        if (SendMessageTimeoutW(pelmo.main(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) {
            ++answered;
        }
        waitUntil([] { return false; }, 300ms);
    }
    EXPECT_EQ(answered, asked) << "pelmo.exe's window did not answer while the client hung";
    EXPECT_EQ(client.records().size(), 0u) << "sent while hung";
    EXPECT_TRUE(client.waitForRecord({"sms", "13800138000", "(回复0#内容)买家甲:在吗"}, 30s))
        << win32::utf8FromWide(pelmo.statusText());
    // The status line for the hang ("阿里旺旺没有响应…") is not checked here: a page call
    // already waiting when the client stops answering is ended by CallTimeLimit on
    // Windows, but Wine 8 logs the cancel and waits on, so the relay sees the hang
    // only once it is over.
    waitUntil([] { return false; }, 12s);  // past another forward
    int sent = 0;
    for (const auto& r : client.records()) sent += r.size() == 3 && r[0] == "sms";
    EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace pelmo::wintest
