/*
 * Checks the fields of the two settings dialogs and turns them into SettingsChange sets for
 * Application::changeSettings. Each check returns the first failing message or nullopt. Each
 * change function stores the fields as keys, including derived values such as the icon position
 * and the channel number.
 */
#include "shell/SettingsForms.h"

#include "platform/Text.h"
#include "shell/SettingValue.h"

namespace pelmo::shell {

namespace keys = store::keys;

std::optional<std::string> checkAccountForm(const AccountForm& form) {
    if (form.taobaoid.empty()) return "淘宝账号不能为空！";
    switch (form.channel) {
        case store::Channel::Sms:
            if (form.phonenumber.empty()) return "电话号码不能为空！";
            break;
        case store::Channel::Fetion:
            if (form.fetionlocal.empty()) return "飞信本地账号不能为空！";
            if (form.fetionremote.empty()) return "飞信移动账号不能为空！";
            // One account for both would make our own forwards pass for replies.
            if (platform::text::equalsNoCase(platform::text::trim(form.fetionlocal),
                                             platform::text::trim(form.fetionremote))) {
                // The accounts are compared trimmed and without regard to case, so " Abc" and
                // "abc" are refused as the same.
                return "飞信本地账号与移动账号不能相同！";
            }
            break;
        default:
            if (form.qqlocal.empty()) return "QQ本地账号不能为空！";
            if (form.qqremote.empty()) return "QQ移动账号不能为空！";
            break;
    }
    return std::nullopt;
}

SettingsChange accountFormChange(const AccountForm& form) {
    SettingsChange change;
    change.reload = true;
    change.applyStartSwitch = true;
    auto& e = change.entries;
    e.push_back({keys::taobaoid, form.taobaoid});
    // A nullopt switch is stored as "0", so a save always writes the switch that applyStartSwitch
    // reads.
    e.push_back({keys::enabledogonstart, form.monitorOnStart.value_or(false) ? "1" : "0"});
    // Any channel but the two offered is the QQ one, as the dialog's options say.
    using store::Channel;
    const Channel channel = form.channel == Channel::Sms || form.channel == Channel::Fetion
                                ? form.channel
                                : Channel::Qq;
    if (channel == Channel::Sms) {
        // Icon option 0 stores x 55; any other option stores 125.
        e.push_back({keys::smsposx, form.iconOption == 0 ? "55" : "125"});
        e.push_back({keys::phonenumber, form.phonenumber});
    } else if (channel == Channel::Fetion) {
        e.push_back({keys::fetionlocal, form.fetionlocal});
        e.push_back({keys::fetionremote, form.fetionremote});
    } else {
        e.push_back({keys::qqlocal, form.qqlocal});
        e.push_back({keys::qqremote, form.qqremote});
    }
    // Stored as the enum's integer, after the mapping above, so an unknown channel reaches the
    // store as the QQ one.
    e.push_back({keys::smsplatform, std::to_string(static_cast<int>(channel))});
    e.push_back({keys::notifyowner, form.notifyOwner ? "1" : "0"});
    e.push_back({keys::replynotice, form.answerRefusedReplies ? "1" : "0"});
    return change;
}

std::optional<std::string> checkAdFilterForm(const AdFilterForm& form) {
    if (!form.longAd) return std::nullopt;
    const auto number = platform::text::parseWholeNumber(form.length);
    if (!number) return "过滤信息长度请填入数字！";
    // For example, "21" passes and "20" is refused, while "abc" fails the parse first; with longAd
    // off, nothing is checked.
    if (*number <= 20) return "过滤信息长度请填入大于20的数字！";
    return std::nullopt;
}

SettingsChange adFilterFormChange(const AdFilterForm& form) {
    SettingsChange change;
    change.entries.push_back({keys::filterlongad, form.longAd ? "1" : "0"});
    change.entries.push_back({keys::filterofflinemsg, form.offlineMsg ? "1" : "0"});
    // The length is added only when it is Usable, so an empty or unusable length leaves the stored
    // one unchanged instead of failing the whole save.
    if (readSettingValue(keys::longadlength, form.length).state == SettingValue::Usable) {
        change.entries.push_back({keys::longadlength, form.length});
    }
    return change;
}

}  // namespace pelmo::shell
