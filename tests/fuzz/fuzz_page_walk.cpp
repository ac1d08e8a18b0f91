// The page walk and message parsing on arbitrary markup, as a chat page and as an
// SMS history page.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Host.h"
#include "platform/Text.h"
#include "platform/sim/HtmlPage.h"
#include "relay/MessageExtraction.h"

namespace {

using namespace pelmo;

// A host with a fixed clock; nothing here waits or asks.
class StillHost : public platform::Host {
public:
    Clock::time_point now() const override { return Clock::time_point{}; }
    std::string generalDateTime(Clock::time_point) const override { return "2010-5-6 14:03:22"; }
    std::string shortDate(Clock::time_point) const override { return "2010-5-6"; }
    platform::CivilDate localDate(Clock::time_point) const override { return {2010, 5, 6}; }
    void wait(std::chrono::milliseconds) override {}
    platform::MessageAnswer messageBox(std::string_view, platform::MessageButtons) override {
        return platform::MessageAnswer::No;
    }
    bool openUrl(std::string_view) override { return false; }
    bool runProgram(std::string_view, const std::vector<std::string>&) override { return false; }
    std::filesystem::path programFolder() const override { return "."; }
};

void walkFrom(const platform::HtmlNodePtr& start, platform::Host& host) {
    auto found = relay::SearchLastMessageElement(start);
    if (!found.element) return;
    winaccess::ChatMessage m;
    (void)relay::ParseMessageElement(*found.element, true, host, m);
    // The walk back over older messages, as the catch-up reading does.
    for (auto node = found.element->previousSibling(); node; node = node->previousSibling()) {
        auto id = node->id();
        if (id && platform::text::toLower(*id) == "msgelement") {
            (void)relay::ParseMessageElement(*node, false, host, m);
        }
    }
    if (auto notice = found.element->nextSibling()) (void)notice->innerText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StillHost host;
    auto page = sim::HtmlPage::fromString(
        std::string_view(reinterpret_cast<const char*>(data), size));
    auto doc = page->document();
    if (auto content = doc->getElementById("content")) walkFrom(content->lastChild(), host);
    if (auto history = doc->getElementById("History")) {
        auto node = history->lastChild();
        for (int depth = 0; depth < 2 && node; ++depth) node = node->lastChild();
        walkFrom(node, host);
    }
    return 0;
}
