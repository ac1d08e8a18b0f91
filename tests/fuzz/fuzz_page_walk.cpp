// The page walk and message parsing on arbitrary markup, as a chat page and as an
// SMS history page: directly, and through ReadChatPage / ReadSmsReplies on a
// simulated desktop (catch-up walk, filters, reply parsing and delivery).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "html/HtmlPage.h"
#include "platform/Host.h"
#include "platform/Text.h"
#include "relay/MessageExtraction.h"
#include "relay/PageReading.h"
#include "relay/ReplyIntake.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;

// A host with a fixed clock; nothing here waits or asks.
class StillHost : public platform::Host {
  public:
    // The clock stands at the default time point on every call, so anything timed from now sees no
    // time pass.
    Clock::time_point now() const override { return Clock::time_point{}; }
    std::string generalDateTime(Clock::time_point) const override { return "2010-5-6 14:03:22"; }
    std::string shortDate(Clock::time_point) const override { return "2010-5-6"; }
    platform::CivilDate localDate(Clock::time_point) const override { return {2010, 5, 6}; }
    // Returns at once, so nothing in a run sleeps.
    void wait(std::chrono::milliseconds) override {}
    platform::MessageAnswer messageBox(std::string_view, platform::MessageButtons) override {
        // Every question is answered No without showing anything.
        return platform::MessageAnswer::No;
    }
    bool openUrl(std::string_view) override { return false; }
    bool runProgram(std::string_view, const std::vector<std::string>&) override { return false; }
    std::filesystem::path programFolder() const override { return "."; }
};

// Parses the last message element found from start (flag true), then walks back over the earlier
// siblings and parses those whose id is "msgelement" (flag false). Finally it reads the text of
// the node after the last message. Every result is thrown away; only the walk itself is exercised.
void walkFrom(const platform::HtmlNodePtr& start, platform::Host& host) {
    auto found = relay::SearchLastMessageElement(start);
    // A page with no message element has nothing to walk.
    if (!found.element) return;
    winaccess::ChatMessage m;
    (void)relay::ParseMessageElement(*found.element, true, host, m);
    // The walk back over older messages, as the catch-up reading does.
    for (auto node = found.element->previousSibling(); node; node = node->previousSibling()) {
        auto id = node->id();
        // The id is lowered first, so "MsgElement" and "MSGELEMENT" match too; nodes without an id
        // are skipped.
        if (id && platform::text::toLower(*id) == "msgelement") {
            (void)relay::ParseMessageElement(*node, false, host, m);
        }
    }
    if (auto notice = found.element->nextSibling()) (void)notice->innerText();
}

// The page shown in a chat window's pane and in an SMS window's pane, read twice.
void readThroughTheRelay(const std::shared_ptr<html::HtmlPage>& page, platform::Host& host) {
    // One process owns a chat window, with its input box and history pane, and an SMS window with
    // its own pane.
    sim::SimDesktop desktop;
    const auto pid = desktop.startProcess("aliim.exe");
    const auto chatWindow = desktop.createWindow(pid, "StandardFrame", "someone - shop1");
    const auto input = desktop.createWindow(pid, "RichEditComponent", "", chatWindow);
    const auto chatPane = desktop.createWindow(pid, "Internet Explorer_Server", "", chatWindow);
    const auto smsWindow = desktop.createWindow(pid, "StandardFrame", "sms");
    const auto smsPane = desktop.createWindow(pid, "Internet Explorer_Server", "", smsWindow);
    // The same page goes into both panes, so one input drives both the chat reader and the SMS
    // reader.
    desktop.attachPage(chatPane, page);
    desktop.attachPage(smsPane, page);

    winaccess::WindowModel model;
    winaccess::ChatWindow chat;
    chat.window = chatWindow;
    chat.inputBox = input;
    chat.historyPane = chatPane;
    // The customer name is the part of the chat window's title before " - shop1", and shop1 is the
    // taobaoid set below.
    chat.customerName = "someone";
    model.chatWindows.push_back(chat);
    winaccess::SmsWindow sms;
    sms.window = smsWindow;
    sms.historyPane = smsPane;
    model.smsWindows.push_back(sms);

    store::Settings settings;
    settings.taobaoid = "shop1";
    settings.phonenumber = "1";
    // Long-ad and offline-message filtering are on, with a length of 8, so the filter paths run on
    // the fuzzed text as well.
    settings.filterlongad = 1;
    settings.longadlength = 8;
    settings.filterofflinemsg = 1;
    store::UsageCounters counters;
    bool startupPass = false;
    winaccess::WatchContext watch{desktop, model, settings, [](std::string_view) {}, {}};
    relay::RelayState state;
    // The chat gets a last message id before the first read, so the reading starts from a message
    // already known.
    state.chatFor(chat, host.now()).lastMessage.msgId = "1";
    relay::RelayContext ctx{watch, host, counters, startupPass, state};
    // Two passes with a pump between them, so the second read sees the page and state as the first
    // pass left them.
    for (int i = 0; i < 2; ++i) {
        relay::ReadAllChats(ctx);
        relay::ReadAllSmsReplies(ctx);
        desktop.pump();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StillHost host;
    std::shared_ptr<html::HtmlPage> page =
        html::HtmlPage::fromString(std::string_view(reinterpret_cast<const char*>(data), size));
    auto doc = page->document();
    // On a chat page the walk starts from the last child of the "content" element.
    if (auto content = doc->getElementById("content")) walkFrom(content->lastChild(), host);
    if (auto history = doc->getElementById("History")) {
        auto node = history->lastChild();
        // Follows last children two levels further down, stopping at a node without one. For
        // History > div > table > tbody, node starts at div and ends at tbody.
        for (int depth = 0; depth < 2 && node; ++depth) node = node->lastChild();
        walkFrom(node, host);
    }
    readThroughTheRelay(page, host);
    return 0;
}
