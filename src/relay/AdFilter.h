#pragma once

#include <string_view>

#include "store/Settings.h"

// The two advertising filters, as pure judgements of one customer message.
namespace pelmo::relay {

// Whether the system notice after a message says the customer is offline or
// hidden: it holds "系统消息" and the name followed by a straight double quote and
// "离线或者隐身" or "当前不在线" (plain, case-sensitive). Never fails.
bool IsOfflineNoticeAd(std::string_view notice, std::string_view customerName);

// Whether the long-message filter is on (filterlongad exactly 1) and the text is
// longer than longadlength characters (UTF-16 units). Never fails.
bool IsLongMessageAd(std::string_view msgText, const store::Settings& settings);

// Whether the offline-notice filter is on (filterofflinemsg exactly 1).
inline bool OfflineFilterOn(const store::Settings& settings) {
    return settings.filterofflinemsg == 1;
}

}  // namespace pelmo::relay
