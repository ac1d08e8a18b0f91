#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/WinHost.h"
#include "relay/RelayContext.h"
#include "relay/RelayState.h"
#include "store/UsageCounters.h"
#include "support/StandIn.h"
#include "support/WatchFixture.h"
#include "winaccess/Discovery.h"

namespace pelmo::wintest {

// The relay over the real desktop, with counters and a state of its own; the
// start-up pass raised, as before the first tick.
class RelayFixture : public WatchFixture {
  protected:
    win32::WinHost host;
    store::UsageCounters counters;
    bool startupPass = true;
    relay::RelayState state;
    relay::RelayContext relay{ctx, host, counters, startupPass, state};
};

// The stand-in chat client logged in as "店铺1" with the chat of "买家甲", who has
// written the messages given, found by a scan.
class ChatPageFixture : public RelayFixture {
  protected:
    static constexpr const char* kCustomer = "买家甲";

    void openChat(const std::vector<std::string>& messages) {
        settings.taobaoid = "店铺1";
        client = std::make_unique<StandIn>(L"aliim.exe", std::vector<std::string>{"店铺1"});
        ASSERT_TRUE(client->running());
        for (const std::string& m : messages) client->command({"customer", kCustomer, m});
        winaccess::ScanWindows(ctx);
        ASSERT_EQ(model.chatWindows.size(), 1u);
    }
    winaccess::ChatWindow& chat() { return model.chatWindows.at(0); }

    std::unique_ptr<StandIn> client;
};

}  // namespace pelmo::wintest
