#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ListDesktop.h"
#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "store/ConfigStore.h"
#include "support/FakeHost.h"

namespace pelmo::shell {

// What monitoring says on a desktop without the chat client (of shop1).
inline constexpr const char* kClientMissing =
    "未检测到以\"shop1\"登录的阿里旺旺2009，请启动阿里旺旺并登录。";

// A main window, its host and desktop, and the application between them.
struct Rig {
    testing::FakeHost host;
    RecordingView view;
    testing::ListDesktop desktop;
    Application app{host, desktop, view};
    // The same file, as the owner (or another program) reaches it.
    store::ConfigStore seed{host};

    void put(std::string_view key, std::string_view value) {
        ASSERT_TRUE(seed.WriteConfig("taobao", key, value));
    }
    std::string stored(std::string_view key) { return seed.ReadConfig("taobao", key); }
    // The status lines without their time stamps.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& line : view.statusLines) out.push_back(line.substr(line.find(']') + 1));
        return out;
    }
    void clearMessages() { view.statusLines.clear(); }
    // Settings that keep start-up free of the missing-setting messages.
    void putAccount() {
        put("taobaoid", "shop1");
        put("phonenumber", "13800000000");
    }
};

}  // namespace pelmo::shell
