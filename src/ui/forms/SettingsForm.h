#pragma once

// The settings dialog "参数设置" without its window: what it shows when it loads,
// its checks, and the save that writes and applies the values only once every check
// has passed (a failed check changes nothing, so forwarding never goes through a
// channel the owner did not get to save).

#include <optional>
#include <string>
#include <string_view>

namespace pelmo::shell {
class Application;
}

namespace pelmo::forms {

struct SettingsFormValues {
    std::string taobaoid;
    bool dogOnStart = false;
    int channel = 0;           // 0 the client's SMS window, 1 Fetion, 2 QQ
    bool smsIconLeft = false;  // SMS icon at x 55 instead of 125
    std::string phonenumber;
    std::string fetionLocal;
    std::string fetionRemote;
    std::string qqLocal;
    std::string qqRemote;
};

// The values as the dialog shows them when it loads. A channel outside 0..2 shows
// as the SMS channel.
SettingsFormValues LoadSettingsForm(shell::Application& app);

// The message of the first check that fails, in the dialog's order ("淘宝账号不能为
// 空！", "电话号码不能为空！", ...); nullopt when all pass. Empty means exactly empty.
std::optional<std::string_view> CheckSettingsForm(const SettingsFormValues& values);

struct SaveOutcome {
    bool saved = false;   // every value written and applied
    std::string message;  // what the owner is told in a message box
};

// Checks, then writes every value of the chosen channel, applies them to the
// running settings and reloads (InitConfig1, InitConfig2). The message says
// "参数设置成功!" only when every write succeeded; otherwise which could not be saved.
SaveOutcome SaveSettingsForm(shell::Application& app, const SettingsFormValues& values);

}  // namespace pelmo::forms

namespace pelmo::forms {

// The advertising-filter dialog "广告过滤设置" without its window.
struct AdFilterFormValues {
    bool filterLongAd = false;
    std::string longAdLength;  // as typed
    bool filterOfflineMsg = false;
};

AdFilterFormValues LoadAdFilterForm(shell::Application& app);

// "过滤信息长度请填入数字！" or "过滤信息长度请填入大于20的数字！" while the long-message
// filter is on and the length is no number or not above 20; nullopt when it passes.
std::optional<std::string_view> CheckAdFilterForm(const AdFilterFormValues& values);

// Checks, then writes and applies the three values (a length that is no number,
// with the filter off, leaves the stored one). The message is empty on success, or
// the failed check, or which values could not be saved.
SaveOutcome SaveAdFilterForm(shell::Application& app, const AdFilterFormValues& values);

}  // namespace pelmo::forms
