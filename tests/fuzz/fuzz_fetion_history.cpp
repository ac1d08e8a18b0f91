// The Fetion history box read tick after tick while its text and the accounts change
// under it: appended, shrunk, replaced, shown by a window opened anew, the accounts
// renamed. The reply intake must not crash, and what it has read once it does not
// type again: a tick over an unchanged box, a box shrunk and grown back to what it
// held, and a window opened anew showing what the closed one held type nothing.
//
// Input: segments parted by '\x01'. The first is "local\nremote". Each further one is
// an operation (its first byte) and its text: 'a' appends, 'r' replaces, 's' shrinks
// to a number of characters and grows back, 'o' opens the window anew showing the
// box's text, 'n' renames the accounts ("local\nremote"), 'w' waits a while; any other
// just ticks.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"
#include "platform/Text.h"
#include "relay/RelayState.h"
#include "relay/RelayTick.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "winaccess/Discovery.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;
using namespace std::chrono_literals;

// A host whose clock moves only when told; it starts at 14:03:22.
class StepHost : public platform::Host {
  public:
    Clock::time_point now() const override { return now_; }
    std::string generalDateTime(Clock::time_point t) const override {
        const auto s = std::chrono::floor<std::chrono::seconds>(t - Clock::time_point{}).count() +
                       14 * 3600 + 3 * 60 + 22;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "2010-5-6 %02d:%02d:%02d",
                      static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                      static_cast<int>(s % 60));
        return buffer;
    }
    std::string shortDate(Clock::time_point) const override { return "2010-5-6"; }
    platform::CivilDate localDate(Clock::time_point) const override { return {2010, 5, 6}; }
    void wait(std::chrono::milliseconds d) override { now_ += d; }
    platform::MessageAnswer messageBox(std::string_view, platform::MessageButtons) override {
        return platform::MessageAnswer::No;
    }
    bool openUrl(std::string_view) override { return false; }
    bool runProgram(std::string_view, const std::vector<std::string>&) override { return false; }
    std::filesystem::path programFolder() const override { return "."; }
    void advance(std::chrono::milliseconds d) { now_ += d; }

  private:
    Clock::time_point now_{};
};

std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto p = s.find(at);
        out.push_back(s.substr(0, p));
        if (p == std::string_view::npos) return out;
        s.remove_prefix(p + 1);
    }
}

void setAccounts(store::Settings& settings, std::string_view segment) {
    const auto parts = split(segment, '\n');
    settings.fetionlocal = std::string(parts[0]);
    settings.fetionremote = parts.size() > 1 ? std::string(parts[1]) : std::string();
}

struct Run {
    StepHost host;
    sim::SimDesktop desktop;
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
    winaccess::WindowModel model;
    store::Settings settings;
    store::UsageCounters counters;
    bool startupPass = false;
    winaccess::WatchContext watch{desktop, model, settings, [](std::string_view) {}, {}};
    relay::RelayState state;
    relay::RelayContext ctx{watch, host, counters, startupPass, state};
    // The Fetion chat window's process and its history box, made by hand so that any
    // text can be put in it.
    std::uint32_t fetionPid = 0;
    platform::WindowHandle fetionChat = 0;
    platform::WindowHandle history = 0;

    Run() {
        settings.taobaoid = "shop1";
        settings.phonenumber = "1";
        settings.smsplatform = 1;
        client.login({});
        for (const char* c : {"buyer0", "buyer1", "buyer2"}) client.openChat(c);
        fetionPid = desktop.startProcess("fetionfx.exe");
        desktop.createWindow(fetionPid, "WindowsForms10.Window.8.app.0.378734a",
                             "me - Fetion 2010");
    }

    void openFetionChat(const std::string& text) {
        if (fetionChat) desktop.destroyWindow(fetionChat);
        renamed = replaced = false;
        const char* form = "WindowsForms10.Window.8.app.0.378734a";
        const char* edit = "WindowsForms10.RICHEDIT50W.app.0.378734a";
        fetionChat =
            desktop.createWindow(fetionPid, form, "与 " + settings.fetionremote + " 对话中");
        desktop.createWindow(fetionPid, "WindowsForms10.BUTTON.app.0.378734a", "发送", fetionChat);
        history = desktop.createWindow(fetionPid, edit, "", fetionChat);
        desktop.createWindow(fetionPid, edit, "", fetionChat);
        const auto panel = desktop.createWindow(fetionPid, form, "", fetionChat);
        desktop.createWindow(fetionPid, edit, "", panel);
        desktop.setText(history, text);
    }

    // Whether the last tick read the box up to text entry by entry, with the accounts
    // it was first read with. A box whose text was replaced is read by its length
    // only: entries it held before may never have been read whole.
    bool readUpTo(const std::string& text) const {
        return !renamed && !replaced && model.fetionChatWindow == fetionChat &&
               state.fetionWindowRead == fetionChat && state.fetionHistoryText == text;
    }
    bool renamed = false;
    bool replaced = false;

    std::size_t tick() {
        ++model.scanPass;
        winaccess::ScanWindows(watch);
        winaccess::SweepClosedWindows(watch);
        relay::RelayTick(ctx, true);
        desktop.advance(500ms);
        host.advance(500ms);
        return client.sent().size();
    }
};

// One tick that must type nothing when the box was read up to its text before (and
// the accounts that cut it into entries are the same).
void quietTick(Run& run, bool readBefore) {
    const std::size_t before = run.client.sent().size();
    if (run.tick() != before && readBefore) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto segments = split(input, '\x01');
    if (segments.size() > 64) return 0;
    Run run;
    setAccounts(run.settings, segments[0]);
    run.openFetionChat("");
    run.tick();
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const std::string_view seg = segments[i];
        const char op = seg.empty() ? ' ' : seg.front();
        const std::string arg(seg.empty() ? seg : seg.substr(1));
        const std::string now = run.desktop.text(run.history);
        switch (op) {
            case 'a':
                run.desktop.setText(run.history, now + arg);
                run.tick();
                break;
            case 'r':
                if (!arg.starts_with(now)) run.replaced = true;
                run.desktop.setText(run.history, arg);
                run.tick();
                break;
            case 's': {
                // Cut, then as before: what was read is not typed again.
                const std::size_t keep = std::strtoul(arg.c_str(), nullptr, 10);
                run.tick();
                const bool read = run.readUpTo(now);
                run.desktop.setText(run.history,
                                    platform::text::utf16Left(now, keep % (now.size() + 1)));
                quietTick(run, read);
                run.desktop.setText(run.history, now);
                quietTick(run, read);
                break;
            }
            case 'o': {
                run.tick();
                const bool read = run.readUpTo(now);
                const bool renamed = run.renamed;
                run.openFetionChat(now);
                quietTick(run, read && !renamed);
                break;
            }
            case 'n':
                setAccounts(run.settings, arg);
                run.renamed = true;
                run.tick();
                break;
            case 'w':
                run.host.advance(std::chrono::minutes{arg.size()});
                run.tick();
                break;
            default:
                run.tick();
                quietTick(run, run.readUpTo(now));
                break;
        }
    }
    return 0;
}
