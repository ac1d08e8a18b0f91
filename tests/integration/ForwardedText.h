#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmo::sim::test {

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

}  // namespace pelmo::sim::test
