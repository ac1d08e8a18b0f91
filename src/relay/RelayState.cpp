#include "relay/RelayState.h"

#include <algorithm>

namespace pelmo::relay {

ChatRecord& RelayState::chatFor(const winaccess::ChatWindow& window, TimePoint now) {
    auto [it, made] = chats.try_emplace(window.number);
    if (made) {
        it->second.number = window.number;
        it->second.customerName = window.customerName;
        it->second.firstSeen = now;
    }
    return it->second;
}

ChatRecord* RelayState::chat(std::int32_t number) {
    auto it = chats.find(number);
    return it == chats.end() ? nullptr : &it->second;
}

void RelayState::monitoringStarted(const winaccess::WindowModel& model,
                                   std::string fetionHistoryNow, TimePoint now) {
    for (const winaccess::ChatWindow& w : model.chatWindows) {
        ChatRecord& r = chatFor(w, now);
        // A window already read keeps its place in the page.
        if (r.lastMessage.msgId.empty()) r.newestOnly = true;
    }
    // The Fetion history shown now is not read; a window read before keeps its place.
    if (fetionWindowRead != model.fetionChatWindow) {
        fetionWindowRead = model.fetionChatWindow;
        fetionHistoryText = std::move(fetionHistoryNow);
    }
}

void RelayState::dropGoneSmsWindows(const winaccess::WindowModel& model) {
    std::erase_if(smsWindows, [&model](const auto& entry) {
        return std::none_of(model.smsWindows.begin(), model.smsWindows.end(),
                            [&entry](const auto& w) { return w.window == entry.first; });
    });
}

void RelayState::dropFinished(const winaccess::WindowModel& model) {
    std::erase_if(chats, [&model](const auto& entry) {
        const ChatRecord& r = entry.second;
        const bool open = std::any_of(model.chatWindows.begin(), model.chatWindows.end(),
                                      [&r](const auto& w) { return w.number == r.number; });
        return !open && r.pendingText.empty() && r.awaitedReplies.empty();
    });
}

bool RelayState::takeFetionEntry(const std::string& entry) {
    constexpr std::size_t kRemembered = 500;
    if (!fetionEntriesTaken.insert(entry).second) return false;
    fetionEntriesOrder.push_back(entry);
    if (fetionEntriesOrder.size() > kRemembered) {
        fetionEntriesTaken.erase(fetionEntriesOrder.front());
        fetionEntriesOrder.erase(fetionEntriesOrder.begin());
    }
    return true;
}

bool RelayState::firstTime(std::string_view cause, std::int32_t chat) {
    return said.emplace(std::string(cause), chat).second;
}

void RelayState::clearCause(std::string_view cause) {
    std::erase_if(said, [cause](const auto& s) { return s.first == cause; });
}

void RelayState::clearChat(std::int32_t chat) {
    std::erase_if(said, [chat](const auto& s) { return s.second == chat; });
}

}  // namespace pelmo::relay
