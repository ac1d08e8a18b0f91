#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "RunnerFixture.h"

namespace pelmo::sim::test {

inline constexpr const char* kShop = "shop1";
inline constexpr const char* kPhoneNumber = "13800000000";
inline constexpr const char* kFetionPhone = "13800138000";
// The soak runs look at what happened this often.
inline constexpr std::chrono::milliseconds kSoakStep{100};

// A forwarded text read back: "(回复" number "#内容)" name ":" text.
struct Forward {
    int number;
    std::string name;
    std::string text;
};

// textStart is what the text begins with, so that a name holding ":" of its own
// is still cut right; empty when names hold none.
inline std::optional<Forward> parseForward(const std::string& s, std::string_view textStart = {}) {
    const std::string head = "(回复";
    const std::string hint = "#内容)";
    if (s.rfind(head, 0) != 0) return std::nullopt;
    const auto hintAt = s.find(hint);
    if (hintAt == std::string::npos) return std::nullopt;
    const auto colon = s.find(":" + std::string(textStart), hintAt);
    if (colon == std::string::npos) return std::nullopt;
    return Forward{std::stoi(s.substr(head.size(), hintAt - head.size())),
                   s.substr(hintAt + hint.size(), colon - hintAt - hint.size()),
                   s.substr(colon + 1)};
}

// The customer texts of the soak runs end in ";" and hold none otherwise: a
// forwarded text cut back into them (a piece without ";" at the end would be a
// broken message, and is kept to be found).
inline std::vector<std::string> splitMessages(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1) {
        out.push_back(text.substr(start, semi - start + 1));
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// A long seeded run on the headless runner, driven step by step: the shop's settings,
// the chat programs logged in, events done at once, and a seeded random source.
class SoakFixture : public RunnerFixture {
  protected:
    using ms = std::chrono::milliseconds;

    // The runner of a fresh run with the random source of the seed.
    void startRun(unsigned seed) {
        rng.seed(seed);
        makeRunner();
    }
    // The shop's account, the owner's phone, the two Fetion accounts and the
    // channel, stored before the program starts; monitoring on at start.
    void putShopSettings(const std::string& fetionLocal, int channel) {
        doNow({{"do", "settings"},
               {"values",
                {{"taobaoid", kShop},
                 {"phonenumber", kPhoneNumber},
                 {"enabledogonstart", 1},
                 {"smsplatform", channel},
                 {"fetionLocal", fetionLocal},
                 {"fetionRemote", kFetionPhone}}}});
    }
    // The chat client logged in with a large SMS balance, Fetion with its chat open.
    void loginPrograms() {
        doNow({{"do", "client.login"}, {"smsLeft", 1000000}});
        doNow({{"do", "fetion.login"}});
        doNow({{"do", "fetion.chat.open"}});
    }
    void doNow(const nlohmann::json& event) {
        auto problem = runner->perform(event);
        ASSERT_FALSE(problem) << *problem;
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    ms now() const { return runner->now(); }

    std::mt19937 rng;
    // The lines looked at so far.
    std::size_t seen = 0;
};

}  // namespace pelmo::sim::test
