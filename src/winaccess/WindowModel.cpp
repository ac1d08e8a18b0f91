/*
 * Finds open chats by number and hands out day numbers. A known customer gets his given number
 * back when no open chat holds it. Otherwise the search takes the next number that is neither
 * given nor open.
 */
#include "winaccess/WindowModel.h"

#include <algorithm>

namespace pelmo::winaccess {

ChatWindow* WindowModel::chatByNumber(std::int32_t number) {
    auto it = std::find_if(chatWindows.begin(), chatWindows.end(),
                           [number](const ChatWindow& c) { return c.number == number; });
    return it == chatWindows.end() ? nullptr : &*it;
}

std::int32_t WindowModel::numberFor(const std::string& customer) {
    for (const auto& [number, holder] : givenNumbers) {
        if (!customer.empty() && holder == customer && !chatByNumber(number)) return number;
    }
    while (givenNumbers.contains(nextChatNumber) || chatByNumber(nextChatNumber)) ++nextChatNumber;
    const std::int32_t number = nextChatNumber++;
    givenNumbers[number] = customer;
    return number;
}

}  // namespace pelmo::winaccess
