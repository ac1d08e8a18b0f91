// The whole relay on the Windows desktop: customer messages from the stand-in chat
// client reach the stand-in phone through the SMS window and through Fetion, and
// the phone's replies are typed into the right chat window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/win32/WinDesktop.h"
#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "store/ConfigStore.h"
#include "support/DesktopUp.h"
#include "support/StandIn.h"
#include "support/TestHost.h"

namespace pelmo::wintest {
namespace {

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        put("taobaoid", "店铺1");
        put("phonenumber", "13800138000");
        put("enabledogonstart", "1");
    }

    void put(const std::string& key, const std::string& value) {
        store::ConfigStore store(host);
        store.OpenConfigDb(host.programFolder());
        ASSERT_TRUE(store.WriteConfig("taobao", key, value));
    }

    // Start-up and the first relay tick, after which new messages are forwarded.
    void start() {
        app = std::make_unique<shell::Application>(host, desktop, view);
        app->startUp();
        ASSERT_EQ(app->monitoring(), 1);
        app->onRelayTimer();
    }

    bool statusShows(const std::string& part) const {
        for (const auto& line : view.statusLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    size_t recordsOf(const StandIn& program, const std::string& kind) const {
        size_t n = 0;
        for (const auto& r : program.records()) n += !r.empty() && r[0] == kind;
        return n;
    }

    TestHost host;
    win32::WinDesktop desktop;
    shell::RecordingView view;
    std::unique_ptr<shell::Application> app;
};

TEST_F(EndToEndTest, ThroughTheSmsWindowAndBack) {
    put("smsplatform", "0");
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    start();

    client.command({"customer", "买家甲", "在吗"});
    app->onWatchTimer();
    client.command({"customer", "买家乙", "这件有货吗"});
    app->onWatchTimer();
    app->onRelayTimer();
    app->onForwardTimer();  // clicks the SMS icon, waits for the window, sends

    EXPECT_TRUE(client.waitForRecord({"sms", "13800138000", "(回复0#内容)买家甲:在吗"}));
    EXPECT_TRUE(client.waitForRecord({"sms", "13800138000", "(回复1#内容)买家乙:这件有货吗"}));
    const HWND sms = client.topLevel("发送手机短信");
    ASSERT_NE(sms, nullptr);
    EXPECT_FALSE(IsWindowVisible(sms));

    // Only the first "#" splits: the rest is the reply, "#" and all.
    client.command({"phone", "13800138000", "1#有货，今天发#明天到"});
    app->onRelayTimer();
    EXPECT_TRUE(client.waitForRecord({"chat", "买家乙", "有货，今天发#明天到"}));
    EXPECT_EQ(recordsOf(client, "chat"), 1u) << "only the named chat gets the reply";

    // The sent reply shows on the chat page as the shop's own message.
    app->onRelayTimer();
    EXPECT_TRUE(statusShows("店铺1("));
    EXPECT_TRUE(statusShows(")说:有货，今天发#明天到"));
    EXPECT_EQ(app->counters().total.customerMsg, 2);
    EXPECT_GE(app->counters().total.responseMsg, 1);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(EndToEndTest, ThroughFetionAndBack) {
    put("smsplatform", "1");
    put("fetionLocal", "本地号");
    put("fetionRemote", "Owner-Phone");
    StandIn client(L"aliim.exe", {"店铺1"});
    StandIn fetion(L"fetionfx.exe", {"本地号", "owner-phone"});
    ASSERT_TRUE(client.running() && fetion.running());
    start();

    client.command({"customer", "买家甲", "在吗"});
    app->onWatchTimer();
    app->onRelayTimer();
    app->onForwardTimer();
    EXPECT_TRUE(fetion.waitForRecord({"fetion", "(回复0#内容)买家甲:在吗"}));
    app->onRelayTimer();  // our own entry in the history is no reply

    fetion.command({"phone", "0#好的，马上发"});
    app->onRelayTimer();
    EXPECT_TRUE(client.waitForRecord({"chat", "买家甲", "好的，马上发"}));
    EXPECT_EQ(recordsOf(client, "chat"), 1u);
    EXPECT_EQ(recordsOf(client, "sms"), 0u);
    EXPECT_EQ(app->counters().total.responseMsg, 1);
}

TEST_F(EndToEndTest, TheConsoleProgramRunsTheEngineAndPrintsItsStatusLines) {
    StandIn client(L"aliim.exe", {"店铺1"});
    ASSERT_TRUE(client.running());
    client.command({"customer", "买家甲", "在吗"});

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto program = host.programFolder() / "pelmo-console.exe";
    ASSERT_TRUE(CopyFileW((std::filesystem::path(self).parent_path() / "pelmo-console.exe").c_str(),
                          program.c_str(), FALSE));
    const auto output = host.programFolder() / "out.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION started{};
    std::wstring line = L"\"" + program.wstring() + L"\"";
    ASSERT_TRUE(bringDesktopUp());
    ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               host.programFolder().c_str(), &startup, &started));
    CloseHandle(out);
    CloseHandle(started.hThread);

    auto printed = [&] {
        std::ifstream in(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const bool saw = waitUntil(
        [&] {
            const auto text = printed();
            return text.find("检测到与\"买家甲\"聊天窗口.") != std::string::npos &&
                   text.find(")说:在吗") != std::string::npos;
        },
        15s);
    TerminateProcess(started.hProcess, 0);
    WaitForSingleObject(started.hProcess, 5000);
    CloseHandle(started.hProcess);
    EXPECT_TRUE(saw) << printed();
    EXPECT_NE(printed().find("]Pelmo已启动监视..."), std::string::npos) << printed();
}

}  // namespace
}  // namespace pelmo::wintest
