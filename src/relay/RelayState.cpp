#include "relay/RelayState.h"

#include <algorithm>
#include <utility>

namespace pelmo::relay {

ChatRecord& RelayState::chatFor(const winaccess::ChatWindow& window, TimePoint now, bool* made) {
    auto [it, isNew] = chats.try_emplace(window.number);
    ChatRecord& r = it->second;
    // A number is another customer's only once the old record is done with.
    if (!isNew && r.customerName != window.knownAs() && !r.waiting()) {
        r = ChatRecord{};
        isNew = true;
    }
    if (isNew) {
        r.number = window.number;
        r.customerName = window.knownAs();
        // Where a customer not known yet left his page is no one's to say.
        const auto a = window.customer.empty() ? anchors.end() : anchors.find(window.customer);
        if (a != anchors.end()) {
            r.lastMessage = a->second.message;
            r.lastTakenAt = a->second.takenAt;
            r.lastSecond = a->second.lastSecond;
        }
    }
    if (r.firstSeen == TimePoint{}) r.firstSeen = now;
    if (made) *made = isNew;
    return r;
}

ChatRecord* RelayState::chat(std::int32_t number) {
    auto it = chats.find(number);
    return it == chats.end() ? nullptr : &it->second;
}

void RelayState::monitoringStarted(const winaccess::WindowModel& model,
                                   std::string fetionHistoryNow, TimePoint now) {
    const TimePoint from = std::exchange(resumeFrom, TimePoint{});
    pagesCaughtUp = false;
    for (const winaccess::ChatWindow& w : model.chatWindows) {
        ChatRecord& r = chatFor(w, now);
        // A window already read, or whose customer's last message is known, keeps its
        // place in the page; one seen empty has nothing old on it. After a restart, what
        // came while the program was not running is new.
        if (anchorUsable(r, now) || r.pageSeenEmpty) continue;
        if (from != TimePoint{}) {
            r.newSince = from;
        } else {
            r.newestOnly = true;
        }
    }
    // The Fetion history shown now is not read; a window read before keeps its place,
    // and one the journal knows is read on from where it was left.
    if (fetionWindowRead != model.fetionChatWindow && !fetionAnchored) {
        fetionWindowRead = model.fetionChatWindow;
        fetionHistoryText = std::move(fetionHistoryNow);
    }
}

bool RelayState::everyPageRead(const winaccess::WindowModel& model) const {
    return std::all_of(model.chatWindows.begin(), model.chatWindows.end(), [this](const auto& w) {
        auto it = chats.find(w.number);
        return it != chats.end() && it->second.customerName == w.customerName &&
               it->second.window == w.window && it->second.pageRead;
    });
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
        const auto given = model.givenNumbers.find(r.number);
        const bool held = given != model.givenNumbers.end() && given->second == r.customerName;
        return !open && !held && !r.waiting();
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

bool RelayState::fetionEntryTaken(std::string_view entry) const {
    if (fetionEntriesTaken.contains(std::string(entry))) return true;
    return std::any_of(fetionEntriesOrder.begin(), fetionEntriesOrder.end(),
                       [entry](const std::string& taken) { return entry.starts_with(taken); });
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
