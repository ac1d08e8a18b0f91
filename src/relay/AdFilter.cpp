/*
 * Two pure advertising checks on one customer message. One matches the system-notice marker and
 * the customer's name, a straight quote and an offline phrase as substrings. The other compares
 * the text's UTF-16 length with the settings' threshold.
 */
#include "relay/AdFilter.h"

#include <string>

#include "platform/Text.h"

namespace pelmo::relay {

bool IsOfflineNoticeAd(std::string_view notice, std::string_view customerName) {
    if (notice.find("系统消息") == std::string_view::npos) return false;
    const std::string quoted = std::string(customerName) + "\"";
    return notice.find(quoted + "离线或者隐身") != std::string_view::npos ||
           notice.find(quoted + "当前不在线") != std::string_view::npos;
}

bool IsLongMessageAd(std::string_view msgText, const store::Settings& settings) {
    if (settings.filterlongad != 1) return false;
    // A negative threshold makes every message too long, as a signed comparison would.
    if (settings.longadlength < 0) return true;
    // With longadlength 10, an 11-unit text counts as an ad, but a 10-unit text does not.
    return platform::text::utf16Length(msgText) > static_cast<std::size_t>(settings.longadlength);
}

}  // namespace pelmo::relay
