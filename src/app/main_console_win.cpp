// pelmo-console: Pelmo on the Windows desktop without its window. Runs the whole
// engine against the real desktop with the settings in db/config.db beside the
// program and prints every status line. Keys: m switches monitoring on or off,
// r reads every chat page once, q (or Ctrl+C) asks to quit.
#include <chrono>
#include <string>

#include "platform/win32/ConsoleLoop.h"
#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinHost.h"
#include "shell/Application.h"
#include "shell/MainView.h"

namespace {

using namespace std::chrono_literals;

// The main window as a console shows it: the status lines, and what Pelmo sees of
// the outside programs.
class ConsoleView final : public pelmo::shell::MainView {
  public:
    void showVersion(std::string_view) override {}
    void showMonitoringState(std::string_view) override {}
    void showShopAccount(std::string_view) override {}
    void showBoundPhone(std::string_view) override {}
    void showSmsLeft(std::string_view count) override { print("可发短信数: ", count); }
    void showClientState(std::string_view state) override { print("阿里旺旺状态: ", state); }
    void showFetionAccounts(std::string_view, std::string_view) override {}
    void showFetionState(std::string_view state) override { print("飞信本地状态: ", state); }
    void showQqAccounts(std::string_view, std::string_view) override {}
    void showChannelFrame(pelmo::store::Channel) override {}
    void setButtonCaption(pelmo::shell::Button, std::string_view) override {}
    void setTrayMonitoringItem(bool, std::string_view) override {}
    void setWriteLogChecked(bool) override {}
    void clearStatusBox() override {}
    void appendStatusLine(std::string_view line) override { pelmo::win32::writeConsoleLine(line); }

  private:
    static void print(std::string_view caption, std::string_view value) {
        if (!value.empty())
            pelmo::win32::writeConsoleLine(std::string(caption) + std::string(value));
    }
};

}  // namespace

int main() {
    pelmo::win32::WinHost host;
    pelmo::win32::WinDesktop desktop;
    ConsoleView view;
    pelmo::shell::Application app(host, desktop, view);

    pelmo::win32::writeConsoleLine("pelmo " + pelmo::shell::versionText() +
                                   " (m: 监视开/关, r: 读取聊天, q: 退出)");
    app.startUp();

    pelmo::win32::TimerLoop loop;
    loop.every(5000ms, [&] { app.onWatchTimer(); });
    loop.every(10000ms, [&] { app.onForwardTimer(); });
    loop.every(500ms, [&] { app.onRelayTimer(); });
    loop.every(60000ms, [&] { app.onMinuteTimer(); });
    // Closing the console, log-off and shutdown end the program without the exit
    // question; the counts are kept all the same.
    loop.onEnd([&] { app.endSession(); });
    loop.onKey([&](wchar_t key) {
        switch (key) {
            case L'm':
            case L'M':
                app.toggleMonitoring();
                return true;
            case L'r':
            case L'R':
                app.readAllChats();
                return true;
            case L'q':
            case L'Q':
            case 3:  // Ctrl+C
                return !app.confirmExit();
            default:
                return true;
        }
    });
    loop.run();
    return 0;
}
