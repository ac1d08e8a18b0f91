#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "html/HtmlPage.h"
#include "relay/RelayContext.h"
#include "relay/RelayTick.h"
#include "relay/ReplyIntake.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "support/FakeHost.h"
#include "winaccess/Discovery.h"
#include "winaccess/WatchContext.h"

namespace pelmo::relay::test {

using namespace std::chrono_literals;

inline constexpr const char* kPhone = "13800000000";
inline constexpr const char* kFetionPhone = "13800138000";

// The relay over a simulated desktop: the chat client logged in as "shop1" with a
// bound phone, the owner's phone, Fetion with the phone's account, and a host whose
// waits run the desktop's clock. Status lines and label captions are recorded.
class RelayFixture : public ::testing::Test {
  protected:
    RelayFixture() {
        settings.taobaoid = "shop1";
        settings.phonenumber = kPhone;
        settings.fetionremote = kFetionPhone;
        settings.fetionlocal = "pelmo-local";
        host.onWait = [this](std::chrono::milliseconds d) { desktop.advance(d); };
    }

    // One watch cycle: a new pass number, the scan and the sweep.
    void watchPass() {
        ++model.scanPass;
        winaccess::ScanWindows(watch);
        winaccess::SweepClosedWindows(watch);
    }
    // One relay tick with monitoring on, then half a second of the outside programs.
    void relayTick() {
        RelayTick(ctx, true);
        desktop.advance(500ms);
    }
    // Opens chat windows for the customers, finds them and reads their pages once.
    void openChats(const std::vector<std::string>& customers) {
        for (const auto& c : customers) client.openChat(c);
        watchPass();
        relayTick();
        status.clear();
    }

    std::vector<std::string> takeStatus() { return std::exchange(status, {}); }
    const winaccess::ChatWindow& chat(std::size_t index) const {
        return model.chatWindows.at(index);
    }
    // The relay's record of the chat at that index (made when missing).
    ChatRecord& record(std::size_t index) { return state.chatFor(chat(index), host.now()); }
    // Texts the chat windows sent, as "customer:text".
    std::vector<std::string> chatSent() const {
        std::vector<std::string> out;
        for (const auto& s : client.sent()) out.push_back(s.customer + ":" + s.text);
        return out;
    }
    std::vector<std::string> phoneGot() const {
        std::vector<std::string> out;
        for (const auto& r : phone.received()) out.push_back(r.text);
        return out;
    }
    // Replaces the page of a browser pane with recorded markup.
    void showPage(winaccess::WindowHandle pane, const std::string& html) {
        desktop.attachPage(pane, std::shared_ptr<html::HtmlPage>(html::HtmlPage::fromString(html)));
    }

    testing::FakeHost host;
    sim::SimDesktop desktop;
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
    winaccess::WindowModel model;
    store::Settings settings;
    store::UsageCounters counters;
    bool startupPass = false;
    std::vector<std::string> status;
    // The SMS count the main window was last told.
    std::optional<std::string> smsLeft;
    winaccess::WatchContext watch{desktop,
                                  model,
                                  settings,
                                  [this](std::string_view m) { status.emplace_back(m); },
                                  {{}, {}, [this](std::string_view count) { smsLeft = count; }}};
    RelayState state;
    RelayContext ctx{watch, host, counters, startupPass, state};
};

}  // namespace pelmo::relay::test
