#include "shell/Application.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/ChannelWatch.h"
#include "relay/MessageExtraction.h"
#include "relay/ReplyIntake.h"
#include "store/SettingKeys.h"
#include "winaccess/Discovery.h"

namespace pelmo::shell {
namespace {

namespace keys = store::keys;
using store::SettingKey;

constexpr std::string_view kCaptionOn = "停止Pelmo监视";
constexpr std::string_view kCaptionOff = "启用Pelmo监视";
constexpr std::string_view kBigTextOn = "Pelmo已启动监视";
constexpr std::string_view kBigTextOff = "Pelmo已停止监视";

std::string readSetting(store::ConfigStore& store, const SettingKey& key) {
    return store.ReadConfig(key.propertyType, key.read);
}

// A stored whole number; nullopt when missing, empty or not a whole number, which
// all count alike.
std::optional<int> readNumber(store::ConfigStore& store, const SettingKey& key) {
    std::string value = readSetting(store, key);
    if (value.empty()) return std::nullopt;
    return platform::text::parseWholeNumber(value);
}

int defaultNumber(const SettingKey& key) {
    return platform::text::parseWholeNumber(key.defaultValue).value_or(0);
}

std::string dateText(const platform::CivilDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// "YYYY-MM-DD"; the unknown date (year 0) for anything else.
platform::CivilDate parseDate(const std::string& text) {
    int year = 0;
    int month = 0;
    int day = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &tail) != 3 || year < 1 ||
        month < 1 || month > 12 || day < 1 || day > 31) {
        return {};
    }
    return {year, month, day};
}

}  // namespace

std::string versionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

Application::Application(platform::Host& host, platform::Desktop& desktop, MainView& view)
    : host_(host),
      desktop_(desktop),
      view_(view),
      store_(host),
      status_(host, view),
      watch_{desktop, model_, settings_, [this](std::string_view message) { showstatus(message); },
             [this](int index, std::string_view caption) { view_.setLabel(index, caption); }},
      relay_{watch_, host, counters_, startupPass_, relayState_} {}

void Application::startUp(const std::function<void()>& applyStoredStyle) {
    view_.setLabel(1, "");
    view_.setLabel(9, "");
    store_.OpenConfigDb(host_.programFolder());
    view_.setLabel(0, versionText());
    if (applyStoredStyle) applyStoredStyle();
    InitConfig1();
    InitConfig2();
    startupPass_ = true;
}

void Application::onWatchTimer() {
    rollOverCounters();
    watchPass();
}

void Application::onForwardTimer() {
    rollOverCounters();
    if (monitoring_ == 1) relay::ForwardQueue(relay_);
}

void Application::onRelayTimer() {
    rollOverCounters();
    relay::RelayTick(relay_, monitoring_ == 1);
}

void Application::onMinuteTimer() {
    rollOverCounters();
    if (monitoring_ != 1) return;
    counters_.addMonitoringTime(60);
    saveCounters();
}

void Application::watchPass() {
    if (monitoring_ != 1) return;
    ++model_.scanPass;
    winaccess::ScanWindows(watch_);
    winaccess::SweepClosedWindows(watch_);
    relay::WatchChannels(relay_);
}

void Application::startMonitoringPass() {
    watchPass();
    // Windows open now give only their newest message when first read.
    relayState_.monitoringStarted(model_, host_.now());
}

void Application::ToggleMonitoring() {
    std::string_view caption;
    std::string_view bigText;
    if (trayDogChecked_) {
        trayDogChecked_ = false;
        monitoring_ = 0;
        caption = kCaptionOff;
        bigText = kBigTextOff;
    } else {
        trayDogChecked_ = true;
        monitoring_ = 1;
        startMonitoringPass();
        caption = kCaptionOn;
        bigText = kBigTextOn;
    }
    view_.setTrayDog(trayDogChecked_, caption);
    view_.setButtonCaption(Button::Command3, caption);
    view_.setLabel(1, bigText);
    showstatus(std::string(bigText) + "......");
}

void Application::InitConfig1() {
    settings_.taobaoid = readSetting(store_, keys::taobaoid);
    if (settings_.taobaoid.empty()) showstatus("请设置淘宝账号！");
    for (int label : {3, 16, 19}) view_.setLabel(label, settings_.taobaoid);

    if (auto n = readNumber(store_, keys::smsplatform)) settings_.smsplatform = *n;
    settings_.SMSPosx = readNumber(store_, keys::smsposx).value_or(defaultNumber(keys::smsposx));

    std::string phone = readSetting(store_, keys::phonenumber);
    if (phone.empty()) {
        showstatus("请设置绑定手机号码！");
    } else {
        settings_.phonenumber = std::move(phone);
    }
    view_.setLabel(4, settings_.phonenumber);

    settings_.fetionlocal = readSetting(store_, keys::fetionlocal);
    settings_.fetionremote = readSetting(store_, keys::fetionremote);
    view_.setLabel(15, settings_.fetionlocal);
    view_.setLabel(10, settings_.fetionremote);

    settings_.qqlocal = readSetting(store_, keys::qqlocal);
    settings_.qqremote = readSetting(store_, keys::qqremote);
    view_.setLabel(20, settings_.qqlocal);
    view_.setLabel(25, settings_.qqremote);

    if (settings_.smsplatform >= 0 && settings_.smsplatform <= 2) {
        view_.showChannelFrame(settings_.smsplatform);
    }

    if (auto n = readNumber(store_, keys::filterlongad)) settings_.filterlongad = *n;
    settings_.longadlength =
        readNumber(store_, keys::longadlength).value_or(defaultNumber(keys::longadlength));
    if (auto n = readNumber(store_, keys::filterofflinemsg)) settings_.filterofflinemsg = *n;
    if (auto n = readNumber(store_, keys::writelog)) settings_.writelog = *n;
    settings_.notifyowner =
        readNumber(store_, keys::notifyowner).value_or(defaultNumber(keys::notifyowner));
    view_.setWriteLogChecked(settings_.writelog == 1);

    // Later reloads (after the settings dialog saves) would otherwise roll back
    // the counts made since the last save.
    if (!countersLoaded_) {
        countersLoaded_ = true;
        for (const auto& c : store::counterKeys()) {
            if (auto n = readNumber(store_, c.key)) (counters_.*c.group).*c.field = *n;
        }
        counters_.todayDate = parseDate(readSetting(store_, keys::todaydate));
        counters_.curmonthDate = parseDate(readSetting(store_, keys::curmonthdate));
        rollOverCounters();
    }
}

void Application::InitConfig2() {
    std::optional<int> stored = readNumber(store_, keys::enabledogonstart);
    if (!stored) return;
    monitoring_ = *stored;
    if (monitoring_ == 1) {
        startMonitoringPass();
        view_.setLabel(1, kBigTextOn);
        trayDogChecked_ = true;
        view_.setTrayDog(true, kCaptionOn);
        view_.setButtonCaption(Button::Command3, kCaptionOn);
        showstatus(std::string(kBigTextOn) + "...");
    } else {
        trayDogChecked_ = false;
        view_.setTrayDog(false, kCaptionOff);
        view_.setButtonCaption(Button::Command3, kCaptionOff);
        view_.setLabel(1, kBigTextOff);
        showstatus(std::string(kBigTextOff) + "...");
    }
}

void Application::showstatus(std::string_view message) {
    status_.showstatus(message, settings_.writelog);
}

void Application::command1Click() {
    rollOverCounters();
    relay::ReadAllChats(relay_);
}

void Application::command2Click() {
    relay::Command2Click(relay_, buttons_, [this](std::string_view caption) {
        view_.setButtonCaption(Button::Command2, caption);
    });
}

void Application::command4Click() { relay::Command4Click(relay_); }

void Application::toggleWriteLog() {
    settings_.writelog = settings_.writelog == 1 ? 0 : 1;
    view_.setWriteLogChecked(settings_.writelog == 1);
    store_.WriteConfig(keys::writelog.propertyType, keys::writelog.written,
                       std::int64_t{settings_.writelog});
}

void Application::clearLogCommand() {
    if (host_.messageBox("确信清空日志信息吗？", platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes) {
        return;
    }
    status_.DeleteLog();
    showstatus("清除日志信息成功！");
}

bool Application::ExitApp() {
    if (host_.messageBox("确认退出程序吗？", platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes) {
        return false;
    }
    rollOverCounters();
    saveCounters();
    return true;
}

void Application::saveCounters() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& c : store::counterKeys()) {
        entries.emplace_back(std::string(c.key.written),
                             std::to_string((counters_.*c.group).*c.field));
    }
    if (counters_.todayDate.year != 0) {
        entries.emplace_back(std::string(keys::todaydate.written), dateText(counters_.todayDate));
    }
    if (counters_.curmonthDate.year != 0) {
        entries.emplace_back(std::string(keys::curmonthdate.written),
                             dateText(counters_.curmonthDate));
    }
    store_.WriteConfigs(store::kTypeTaobao, entries);
}

void Application::rollOverCounters() { counters_.rollOver(host_.localDate(host_.now())); }

}  // namespace pelmo::shell
