#include "winaccess/WindowModel.h"

#include <algorithm>

namespace pelmo::winaccess {

ChatWindow* WindowModel::chatByNumber(std::int32_t number) {
    auto it = std::find_if(chatWindows.begin(), chatWindows.end(),
                           [number](const ChatWindow& c) { return c.number == number; });
    return it == chatWindows.end() ? nullptr : &*it;
}

}  // namespace pelmo::winaccess
