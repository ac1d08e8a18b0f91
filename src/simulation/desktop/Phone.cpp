#include "simulation/desktop/Phone.h"

#include <utility>

namespace pelmo::sim {

void Phone::receive(Channel channel, std::string text) {
    received_.push_back({channel, std::move(text)});
    if (onReceive) onReceive(received_.back());
}

void Phone::replyBySms(const std::string& text) {
    // Without a client bound to the phone the message goes nowhere.
    if (smsRoute) smsRoute(text);
}

void Phone::replyByFetion(const std::string& text) {
    if (fetionRoute) fetionRoute(text);
}

}  // namespace pelmo::sim
