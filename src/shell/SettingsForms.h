#pragma once

#include <optional>
#include <string>

#include "shell/SettingsChange.h"
#include "store/Settings.h"

namespace pelmo::shell {

// The fields of the settings dialog ("参数设置"), as the dialog shows them.
struct AccountForm {
    std::string taobaoid;
    // Start monitoring with the program. On opening nullopt when nothing usable
    // is stored (the box keeps its designed, cleared state); on saving nullopt
    // counts as cleared.
    std::optional<bool> monitorOnStart;
    store::Channel channel = store::Channel::Sms;
    // Icon option 0 (the SMS icon at x 55) or 1 (at x 125).
    int iconOption = 1;
    std::string phonenumber;
    std::string fetionlocal;
    std::string fetionremote;
    std::string qqlocal;
    std::string qqremote;
    // Tell the owner's phone when a forwarding channel is gone (notifyowner).
    bool notifyOwner = true;
    // Answer the owner's phone when a reply from it was not typed (replynotice).
    bool answerRefusedReplies = true;
    // Start Pelmo when the owner logs on to the system ("开机时自动启动 Pelmo"); nullopt
    // where the system cannot, and the dialog then offers nothing.
    std::optional<bool> startAtLogon = std::nullopt;
};

// The caption of the switch that starts Pelmo when the owner logs on.
inline constexpr const char* kStartAtLogonCaption = "开机时自动启动 Pelmo";

// The fields of the advertising-filter dialog ("广告过滤设置").
struct AdFilterForm {
    bool longAd = false;
    bool offlineMsg = false;
    std::string length;  // as typed
};

// The first failed check of the settings dialog, as the owner is told it
// ("淘宝账号不能为空！", "电话号码不能为空！", …); nullopt when every check passes.
// Only the chosen channel's fields are checked. "Empty" is exactly empty: a field
// of blanks counts as filled.
std::optional<std::string> checkAccountForm(const AccountForm& form);
// What a save of the settings dialog stores: the account, the start-up switch, the
// chosen channel's fields, the channel and the two notices to the phone. Reloads
// everything afterwards. (Starting at logon is the system's, not the store's.)
SettingsChange accountFormChange(const AccountForm& form);

// The first failed check of the advertising-filter dialog: with the long-message
// filter on, the length must be a whole number above 20. nullopt when it passes.
std::optional<std::string> checkAdFilterForm(const AdFilterForm& form);
// What a save of the advertising-filter dialog stores: both switches, and the
// length as typed when it is a usable one (with the filter off, a length that is
// no usable number is left as it was).
SettingsChange adFilterFormChange(const AdFilterForm& form);

}  // namespace pelmo::shell
