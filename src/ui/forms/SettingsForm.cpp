/*
 * Moves the settings and ad-filter dialogs' values between the application and the config store.
 * Each Load builds form values from the running settings and stored rows. Each Check returns the
 * message for the first invalid field, or nullopt. Each Save checks again, writes the keys one by
 * one while collecting the names that failed, and brings the running settings in line.
 */
#include "ui/forms/SettingsForm.h"

#include <utility>
#include <vector>

#include "platform/Text.h"
#include "shell/Application.h"
#include "store/SettingKeys.h"

namespace pelmo::forms {

namespace keys = store::keys;

SettingsFormValues LoadSettingsForm(shell::Application& app) {
    const store::Settings& s = app.settings();
    store::ConfigStore& db = app.store();
    SettingsFormValues v;
    v.taobaoid = s.taobaoid;
    // Any SMSPosx other than 55 reads as the other icon position; saving writes 55 or 125.
    v.smsIconLeft = s.SMSPosx == 55;
    v.phonenumber = s.phonenumber;
    const std::string dog =
        db.ReadConfig(keys::enabledogonstart.propertyType, keys::enabledogonstart.read);
    // Only a stored value whose leading number is 1 turns the option on, so a missing or empty row
    // reads as off.
    v.dogOnStart = !dog.empty() && platform::text::leadingNumber(dog) == 1;
    // A stored platform outside 0..2 falls back to 0, so the form always starts on a valid
    // channel.
    v.channel = s.smsplatform >= 0 && s.smsplatform <= 2 ? s.smsplatform : 0;
    // The four account fields come from stored rows, not from the running settings.
    v.fetionLocal = db.ReadConfig(keys::fetionlocal.propertyType, "fetionlocal");
    v.fetionRemote = db.ReadConfig(keys::fetionremote.propertyType, "fetionremote");
    v.qqLocal = db.ReadConfig(keys::qqlocal.propertyType, "qqlocal");
    v.qqRemote = db.ReadConfig(keys::qqremote.propertyType, "qqremote");
    return v;
}

std::optional<std::string_view> CheckSettingsForm(const SettingsFormValues& v) {
    if (v.taobaoid.empty()) return "淘宝账号不能为空！";
    switch (v.channel) {
        case 0:
            if (v.phonenumber.empty()) return "电话号码不能为空！";
            break;
        case 1:
            if (v.fetionLocal.empty()) return "飞信本地账号不能为空！";
            if (v.fetionRemote.empty()) return "飞信移动账号不能为空！";
            break;
        case 2:
            if (v.qqLocal.empty()) return "QQ本地账号不能为空！";
            if (v.qqRemote.empty()) return "QQ移动账号不能为空！";
            break;
        default:
            return "请选择信息转发方式！";
    }
    return std::nullopt;
}

SaveOutcome SaveSettingsForm(shell::Application& app, const SettingsFormValues& v) {
    // Nothing is written when the check fails.
    if (const auto failed = CheckSettingsForm(v)) return {false, std::string(*failed)};
    std::vector<std::pair<const store::SettingKey*, std::string>> writes{
        {&keys::taobaoid, v.taobaoid},
        {&keys::enabledogonstart, v.dogOnStart ? "1" : "0"},
    };
    // Only the chosen channel's fields are written, and the others keep their stored values. The
    // else branch means channel 2, because the check refused anything outside 0..2.
    if (v.channel == 0) {
        writes.push_back({&keys::smsposx, v.smsIconLeft ? "55" : "125"});
        writes.push_back({&keys::phonenumber, v.phonenumber});
    } else if (v.channel == 1) {
        writes.push_back({&keys::fetionlocal, v.fetionLocal});
        writes.push_back({&keys::fetionremote, v.fetionRemote});
    } else {
        writes.push_back({&keys::qqlocal, v.qqLocal});
        writes.push_back({&keys::qqremote, v.qqRemote});
    }
    // The channel is written last, after its account fields.
    writes.push_back({&keys::smsplatform, std::to_string(v.channel)});

    std::string failed;
    // A failed write does not stop the rest. Two failures, for example, give both written key
    // names joined by "、".
    for (const auto& [key, value] : writes) {
        if (!app.store().WriteConfig(key->propertyType, key->written, value)) {
            if (!failed.empty()) failed += "、";
            failed += key->written;
        }
    }
    // The running settings follow what is stored now.
    app.InitConfig1();
    app.InitConfig2();
    // The save counts as a success only when every write succeeded; otherwise the message names
    // the keys that failed.
    if (!failed.empty()) return {false, "以下设置未能保存：" + failed};
    return {true, "参数设置成功!"};
}

}  // namespace pelmo::forms

namespace pelmo::forms {

AdFilterFormValues LoadAdFilterForm(shell::Application& app) {
    const store::Settings& s = app.settings();
    // Only a stored flag of exactly 1 counts as on, and the length is shown as its decimal text.
    return {s.filterlongad == 1, std::to_string(s.longadlength), s.filterofflinemsg == 1};
}

std::optional<std::string_view> CheckAdFilterForm(const AdFilterFormValues& v) {
    // The length matters only while long-ad filtering is on; otherwise any text passes.
    if (!v.filterLongAd) return std::nullopt;
    const auto number = platform::text::parseWholeNumber(v.longAdLength);
    if (!number) return "过滤信息长度请填入数字！";
    // For example, "20" is refused and "21" passes.
    if (*number <= 20) return "过滤信息长度请填入大于20的数字！";
    return std::nullopt;
}

SaveOutcome SaveAdFilterForm(shell::Application& app, const AdFilterFormValues& v) {
    if (const auto failed = CheckAdFilterForm(v)) return {false, std::string(*failed)};
    // Unlike the settings form, this updates the running settings field by field rather than
    // reloading them, so each one changes even when its write fails.
    store::Settings& s = app.settings();
    std::string failed;
    const auto write = [&](const store::SettingKey& key, const std::string& value) {
        if (app.store().WriteConfig(key.propertyType, key.written, value)) return;
        if (!failed.empty()) failed += "、";
        failed += key.written;
    };
    write(keys::filterlongad, v.filterLongAd ? "1" : "0");
    s.filterlongad = v.filterLongAd ? 1 : 0;
    write(keys::filterofflinemsg, v.filterOfflineMsg ? "1" : "0");
    s.filterofflinemsg = v.filterOfflineMsg ? 1 : 0;
    // With filtering off, a length that parseWholeNumber rejects is neither written nor applied. A
    // length it accepts is saved either way.
    if (const auto number = platform::text::parseWholeNumber(v.longAdLength)) {
        write(keys::longadlength, v.longAdLength);
        s.longadlength = static_cast<int>(*number);
    }
    if (!failed.empty()) return {false, "以下设置未能保存：" + failed};
    return {true, ""};
}

}  // namespace pelmo::forms
