/*
 * Ties the program's main view, configuration store, relay journal and window watching together,
 * and runs them from start-up, timers and menu commands. startUp opens the config store and the
 * journal, then resumes from the journal, applies the stored style, loads settings and applies the
 * start switch. After that it sets the startup-pass flag. While the journal cannot be read,
 * journalWaiting_ holds back all relay work, and the watch timer retries the journal every tick.
 * Settings are written through changeSettings, which validates a whole change before it writes.
 * Each distinct store error is reported once through reportedStoreError_. Usage counters counted
 * in memory are added onto the stored ones once those can be read, and saved at each minute tick
 * and on exit.
 */
#include "shell/Application.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "relay/ChannelWatch.h"
#include "relay/MessageExtraction.h"
#include "relay/Recording.h"
#include "relay/RelayTick.h"
#include "relay/Resume.h"
#include "shell/SettingValue.h"
#include "store/SettingKeys.h"
#include "store/SqliteFile.h"
#include "winaccess/Discovery.h"

namespace pelmo::shell {
namespace {

namespace keys = store::keys;
using store::SettingKey;

// Caption of the monitoring button and tray item: while monitoring is on it offers to stop, while
// it is off it offers to start.
constexpr std::string_view kCaptionOn = "停止Pelmo监视";
constexpr std::string_view kCaptionOff = "启动Pelmo监视";
constexpr std::string_view kBigTextOn = "Pelmo已启动监视";
constexpr std::string_view kBigTextOff = "Pelmo已停止监视";
constexpr std::string_view kNoAccount =
    "未设置淘宝账号，Pelmo监视未启动：请在参数设置中填写淘宝账号。";

bool sameKey(const SettingKey& a, const SettingKey& b) {
    // Keys match when their property types are equal exactly and their written names are equal in
    // any letter case.
    return a.propertyType == b.propertyType && platform::text::equalsNoCase(a.written, b.written);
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
    // The %c catches trailing text: a fourth conversion makes the count 4, and the text is
    // refused. Because %d reads any width, single-digit months and days are accepted, and the day
    // is only checked to lie in 1..31.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &tail) != 3 || year < 1 ||
        month < 1 || month > 12 || day < 1 || day > 31) {
        return {};
    }
    return {year, month, day};
}

}  // namespace

// A setting value read from the store, together with how the read went.
struct Application::Loaded {
    SettingValue value;
    // Set when the store could not be read: the value is unknown, not missing.
    std::optional<store::StoreError> readError;
    // Missing or unusable: the key's whenMissing applies.
    bool missing() const { return value.state != SettingValue::Usable; }
};

std::string versionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

// watch_ reports through showStatus and three view callbacks, for the client state, the Fetion
// state and the SMS-left count. relay_ shares the watch, counters, startup-pass flag and relay
// state.
Application::Application(platform::Host& host, platform::Desktop& desktop, MainView& view)
    : host_(host),
      desktop_(desktop),
      view_(view),
      store_(host),
      status_(host, view),
      journal_(host),
      watch_{desktop,
             model_,
             settings_,
             [this](std::string_view message) { showStatus(message); },
             {[this](std::string_view state) { view_.showClientState(state); },
              [this](std::string_view state) { view_.showFetionState(state); },
              [this](std::string_view count) { view_.showSmsLeft(count); }}},
      relay_{watch_, host, counters_, startupPass_, relayState_} {}

void Application::startUp(const std::function<void()>& applyStoredStyle) {
    view_.showMonitoringState("");
    view_.showSmsLeft("");
    const store::OpenOutcome opened =
        store_.OpenConfigDb(host_.programFolder(), store::WhenUnreadable::MoveAside);
    if (!opened.keptAside.empty()) {
        const std::string notice = "配置库文件db/config.db无法读取，已原样改名保存为db/" +
                                   opened.keptAside.filename().string() + "，并新建了配置库。";
        showStatus(notice);
        startUpNotices_.push_back(notice);
    }
    if (opened.error) {
        showStatus("配置库无法打开(" + opened.error->text() + ")，设置和统计数据将无法保存！");
        // Storing the error here lets noteReadFailure and noteWrite keep quiet about the same
        // error later.
        reportedStoreError_ = opened.error;  // the writes that follow fail alike
    } else if (opened.readOnly) {
        showStatus("配置库只能读取不能写入，设置和统计数据将无法保存！");
    }
    // The journal is resumed before settings are loaded, and so before any monitoring pass that
    // applyStartSwitch may run.
    openJournal();
    view_.showVersion(versionText());
    if (applyStoredStyle) applyStoredStyle();
    loadSettings();
    applyStartSwitch();
    startupPass_ = true;
}

void Application::openJournal() {
    const store::JournalOpening opened = journal_.open(host_.programFolder());
    // An unread journal sets journalWaiting_ and returns before Resume. The notice is shown only
    // on the first failure in a row.
    if (opened.unread) {
        // Going on without it would hand out chat numbers and rows it already holds.
        if (!journalWaiting_) {
            showStatus("消息记录db/relay.db暂时无法读取(" + opened.error->text() +
                       ")，可能被其他程序占用；Pelmo每5秒重试一次，读取之前暂不监视和转发。");
        }
        journalWaiting_ = true;
        return;
    }
    // std::exchange clears the flag and returns its old value, so the recovery line appears only
    // after a wait.
    if (std::exchange(journalWaiting_, false)) showStatus("消息记录已能读取，Pelmo从中接续。");
    // The relay state gets the journal only once it has been read.
    relayState_.journal = &journal_;
    if (!opened.keptAside.empty()) {
        const std::string notice = "消息记录文件db/relay.db无法读取，已原样改名保存为db/" +
                                   opened.keptAside.filename().string() + "，并新建了消息记录。";
        showStatus(notice);
        startUpNotices_.push_back(notice);
    }
    if (opened.error) {
        showStatus("消息记录无法打开(" + opened.error->text() +
                   ")，Pelmo照常转发，但退出后未转发的消息将无法接续。");
        relayState_.journalError = opened.error;  // the writes that follow fail alike
    }
    if (opened.newer) {
        showStatus(
            "消息记录db/relay.db由更新版本的Pelmo写入，已原样保留：本版本只从中接续，"
            "不改写它，本次运行的转发和回复不记入消息记录。请安装新版本的Pelmo。");
    }
    // Resume runs for a newer journal and for one with an error as well, so its contents are still
    // taken up.
    const relay::Resumed resumed = relay::Resume(relay_, opened.contents, opened.existed);
    if (opened.crashed) {
        // Unsure sends and unsure replies are reported as one total.
        showStatus("Pelmo上次没有正常退出，已从消息记录接续：" + std::to_string(resumed.queued) +
                   "条客户消息待转发，" +
                   std::to_string(resumed.unsureSends + resumed.unsureReplies) +
                   "条转发或回复待核对。");
    }
    if (resumed.late > 0) {
        // Forwarded all the same: a late text is still the customer's, but the owner
        // should not take it for a new one.
        showStatus(std::to_string(resumed.late) + "条客户消息已等待转发超过一天（最早的收于" +
                   store::DateText(host_.localDate(resumed.oldestLate)) +
                   "），现在转发，请留意它们并非新消息。");
    }
}

void Application::showStartUpNotices() {
    std::vector<std::string> notices;
    // Swapping empties the member first, so each notice is shown once even if this is called
    // again.
    notices.swap(startUpNotices_);
    for (const std::string& notice : notices)
        host_.messageBox(notice, platform::MessageButtons::Ok);
}

void Application::onWatchTimer() {
    // Every timer rolls the counters over first, so what it counts lands on the current local day.
    rollOverCounters();
    if (journalWaiting_) {
        openJournal();
        // The journal is retried each tick until it opens; nothing else runs while it stays
        // unread.
        if (journalWaiting_) return;
        // Monitoring switched on meanwhile starts now, as from the start.
        startupPass_ = true;
        if (monitoring_) startMonitoringPass();
    }
    watchPass();
    if (monitoring_) winaccess::NoteMissingClient(watch_);
}

void Application::onForwardTimer() {
    rollOverCounters();
    if (monitoring_ && !journalWaiting_) relay::ForwardQueue(relay_);
}

void Application::onRelayTimer() {
    rollOverCounters();
    if (journalWaiting_) return;
    relay::RelayTick(relay_, monitoring_);
}

void Application::onMinuteTimer() {
    rollOverCounters();
    relay::Heartbeat(relay_);
    if (!monitoring_) return;
    // Each minute tick adds 60 seconds of monitoring time and saves the counters as a timed write,
    // so a failing store is reported once, not every minute.
    counters_.addMonitoringTime(60);
    noteWrite(saveCounters(), true);
}

void Application::watchPass() {
    // Order of a pass: day change, windows scanned, closed windows swept, then the channels
    // watched. scanPass counts the scans.
    if (!monitoring_ || journalWaiting_) return;
    relay::NewDayIfDue(relay_);
    ++model_.scanPass;
    winaccess::ScanWindows(watch_);
    winaccess::SweepClosedWindows(watch_);
    relay::WatchChannels(relay_);
}

void Application::startMonitoringPass() {
    watchPass();
    if (!journalWaiting_) relay::MonitoringStarted(relay_);
}

// The menu toggle ends its status line with six dots, and the start switch with three.
void Application::toggleMonitoring() { setMonitoring(!monitoring_, "......"); }

void Application::setMonitoring(bool on, std::string_view ellipsis) {
    // Without the account there is no chat client to look for. A store that could
    // not be read says nothing of the account: the watching goes on as it can.
    if (on && settings_.taobaoid.empty() && !settingsUnread_) {
        showStatus(kNoAccount);
        return;
    }
    monitoring_ = on;
    if (on) startMonitoringPass();
    const std::string_view caption = on ? kCaptionOn : kCaptionOff;
    const std::string_view state = on ? kBigTextOn : kBigTextOff;
    view_.setTrayMonitoringItem(on, caption);
    view_.setButtonCaption(Button::Monitoring, caption);
    view_.showMonitoringState(state);
    showStatus(std::string(state) + std::string(ellipsis));
    // After the start's own line, not before it; said again at every start.
    if (on) {
        // Clearing clientAbsenceSaid makes NoteMissingClient speak again at every start, after the
        // start's own status line.
        model_.clientAbsenceSaid = false;
        winaccess::NoteMissingClient(watch_);
    }
}

Application::Loaded Application::loadValue(const SettingKey& key) {
    const store::StoredRead read = store_.readValue(key.propertyType, key.read);
    // A read error returns an empty value with readError set and is reported through
    // noteReadFailure.
    if (read.error) {
        noteReadFailure(*read.error);
        return {{}, read.error};
    }
    Loaded loaded{readSettingValue(key, read.value.value_or(std::string())), std::nullopt};
    // reportedValues_ keys on the written name and the bad text, so each bad stored text is
    // reported once, and a different bad text for the same key is reported again.
    if (loaded.value.state == SettingValue::Unusable &&
        reportedValues_.emplace(std::string(key.written), loaded.value.text).second) {
        showStatus("设置\"" + settingCaption(key) + "\"的存储值\"" + loaded.value.text +
                   "\"无效，已按未设置处理。");
    }
    return loaded;
}

void Application::loadSettings() {
    std::optional<bool> phoneMissing;
    // A store that failed one read is not asked again in this load: each read would
    // wait for a lock as long as the first, and what is not read keeps its running
    // value.
    bool unreadable = false;
    for (const SettingKey& key : store::allSettingKeys()) {
        if (!key.text && !key.number) continue;  // held elsewhere
        // After the first failed read, the keys that remain keep their running values.
        if (unreadable) continue;
        const Loaded loaded = loadValue(key);
        if (loaded.readError) {
            unreadable = true;
            continue;
        }
        // phoneMissing stays nullopt when the phone key was never read; the check below then falls
        // back to the running value.
        if (sameKey(key, keys::phonenumber)) phoneMissing = loaded.missing();
        if (!loaded.missing()) {
            applySettingValue(settings_, key, loaded.value);
        } else if (key.whenMissing == store::WhenMissing::UseDefault) {
            applySettingDefault(settings_, key);
        }
    }
    settingsUnread_ = unreadable;
    if (settings_.taobaoid.empty()) showStatus("请设置淘宝账号！");
    // Asked only for what the chosen channel needs: Fetion sends to no phone number.
    switch (settings_.channel()) {
        case store::Channel::Sms:
            if (phoneMissing.value_or(settings_.phonenumber.empty()))
                showStatus("请设置绑定手机号码！");
            break;
        case store::Channel::Fetion:
            if (settings_.fetionlocal.empty() || settings_.fetionremote.empty())
                showStatus("请设置飞信本地账号和飞信移动账号！");
            break;
        case store::Channel::Qq:
            break;
    }
    showSettings();

    // Later reloads (after the settings dialog saves) would otherwise roll back
    // the counts made in memory since the last save.
    if (!countersLoaded_ && !unreadable) loadCounters();
}

void Application::showSettings() {
    view_.showShopAccount(settings_.taobaoid);
    view_.showBoundPhone(settings_.phonenumber);
    view_.showFetionAccounts(settings_.fetionlocal, settings_.fetionremote);
    view_.showQqAccounts(settings_.qqlocal, settings_.qqremote);
    // The channel frame is shown only for smsplatform 0..2; any other value leaves the frame as it
    // was.
    if (settings_.smsplatform >= 0 && settings_.smsplatform <= 2) {
        view_.showChannelFrame(settings_.channel());
    }
    view_.setWriteLogChecked(settings_.writelog == 1);
}

// Reads every counter and both dates. On any failure, it reports the failure, leaves counters_
// untouched and returns the error. On success, it adds what was counted in memory onto the stored
// counts: a stored 10 and 3 counted since start become 13.
std::optional<store::StoreError> Application::loadCounters() {
    store::UsageCounters stored;
    std::vector<std::pair<const store::CounterKey*, std::string>> unusable;
    std::optional<store::StoreError> failure;
    const auto read = [&](const SettingKey& key) {
        // Once one read has failed, the later ones return empty without asking the store.
        if (failure) return std::string();  // not asked again once it failed
        store::StoredRead r = store_.readValue(key.propertyType, key.read);
        if (r.error) failure = r.error;
        return r.value.value_or(std::string());
    };
    for (const auto& c : store::counterKeys()) {
        const std::string text = read(c.key);
        const SettingValue value = readSettingValue(c.key, text);
        if (value.state == SettingValue::Usable) {
            (stored.*c.group).*c.field = value.number;
        } else if (value.state == SettingValue::Unusable) {
            // A value that is neither usable nor unusable leaves the counter at its default.
            unusable.emplace_back(&c, text);
        }
    }
    stored.todayDate = parseDate(read(keys::todaydate));
    stored.curmonthDate = parseDate(read(keys::curmonthdate));
    if (failure) {
        noteReadFailure(*failure);
        return failure;
    }

    // Everything was read: the stored counts, and on top of them what was counted
    // while they could not be read.
    rollOverCounters();
    // The stored and in-memory counts are both rolled over to the same local date before they are
    // added.
    stored.rollOver(host_.localDate(host_.now()));
    stored.add(counters_);
    counters_ = stored;
    countersLoaded_ = true;
    for (const auto& [c, text] : unusable) {
        // Each unusable stored value is reported with the count it now restarts from.
        showStatus("统计数据" + std::string(c->key.read) + "的存储值\"" + text + "\"无效，将以" +
                   std::to_string((counters_.*c->group).*c->field) + "重新计数。");
    }
    return std::nullopt;
}

void Application::applyStartSwitch() {
    const Loaded loaded = loadValue(keys::enabledogonstart);
    // A missing switch leaves monitoring as it is; any stored number other than 1 turns monitoring
    // off.
    if (loaded.missing()) return;
    monitorOnStart_ = loaded.value.number == 1;
    setMonitoring(loaded.value.number == 1, "...");
}

// All or nothing: every entry is validated before any write, and the first invalid one refuses the
// whole change. The rows are written in one call. Only after a successful write are the values
// applied in memory.
SettingsOutcome Application::changeSettings(const SettingsChange& change) {
    SettingsOutcome outcome;
    std::vector<store::ConfigEntry> rows;
    std::vector<SettingValue> values;
    bool startSwitch = false;
    for (const SettingEntry& e : change.entries) {
        SettingValue value = readSettingValue(e.key, e.value);
        if (value.state == SettingValue::Unusable) {
            outcome.refusal = "设置\"" + settingCaption(e.key) + "\"的值\"" + e.value + "\"无效！";
            return outcome;
        }
        rows.push_back({std::string(e.key.propertyType), std::string(e.key.written), e.value});
        values.push_back(std::move(value));
        startSwitch =
            startSwitch || (change.applyStartSwitch && sameKey(e.key, keys::enabledogonstart));
    }
    const store::StoreResult written = store_.WriteConfigs(rows);
    // Passing false means a failed write is not reported as status, because the caller gets it in
    // the outcome.
    noteWrite(written, false);
    if (!written) {
        for (const SettingEntry& e : change.entries) {
            const std::string caption = settingCaption(e.key);
            // Captions are collected without duplicates, in the order of the entries.
            if (std::find(outcome.unsaved.begin(), outcome.unsaved.end(), caption) ==
                outcome.unsaved.end()) {
                outcome.unsaved.push_back(caption);
            }
        }
        outcome.storeError = written.error()->text();
        return outcome;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        applySettingValue(settings_, change.entries[i].key, values[i]);
        if (sameKey(change.entries[i].key, keys::enabledogonstart))
            monitorOnStart_ = values[i].number == 1;
    }
    if (change.reload) {
        // A reload rereads every setting from the store and shows the settings; otherwise the view
        // is only refreshed.
        loadSettings();
    } else {
        showSettings();
    }
    if (startSwitch) applyStartSwitch();
    return outcome;
}

AccountForm Application::accountForm() {
    AccountForm form;
    form.taobaoid = settings_.taobaoid;
    // The icon option is 0 only when SMSPosx is 55.
    form.iconOption = settings_.SMSPosx == 55 ? 0 : 1;
    form.phonenumber = settings_.phonenumber;
    // A value the store cannot give now opens as it runs, so that saving the
    // dialog does not write blanks over it.
    const Loaded dog = loadValue(keys::enabledogonstart);
    // When the store cannot be read, the form shows the running switch; when the value is missing,
    // the form keeps its default.
    if (dog.readError) {
        form.monitorOnStart = monitorOnStart_;
    } else if (!dog.missing()) {
        form.monitorOnStart = dog.value.number == 1;
    }
    // A channel outside 0..2 opens as the SMS channel.
    form.channel = settings_.smsplatform >= 0 && settings_.smsplatform <= 2 ? settings_.channel()
                                                                            : store::Channel::Sms;
    bool unreadable = dog.readError.has_value();  // then not asked again
    // Gives the stored text, empty when absent. After the first failed read it gives the running
    // value without asking the store again.
    const auto stored = [&](const SettingKey& key, const char* read, const std::string& running) {
        if (unreadable) return running;
        const store::StoredRead r = store_.readValue(key.propertyType, read);
        if (!r.error) return r.value.value_or(std::string());
        noteReadFailure(*r.error);
        unreadable = true;
        return running;
    };
    form.fetionlocal = stored(keys::fetionlocal, "fetionlocal", settings_.fetionlocal);
    form.fetionremote = stored(keys::fetionremote, "fetionremote", settings_.fetionremote);
    form.qqlocal = stored(keys::qqlocal, "qqlocal", settings_.qqlocal);
    form.qqremote = stored(keys::qqremote, "qqremote", settings_.qqremote);
    form.notifyOwner = settings_.notifyowner == 1;
    form.answerRefusedReplies = settings_.replynotice == 1;
    form.startAtLogon = host_.startsAtLogon();
    return form;
}

SettingsOutcome Application::saveAccountForm(const AccountForm& form) {
    // A refused form writes nothing.
    if (auto refusal = checkAccountForm(form)) return {*refusal, {}, {}};
    SettingsOutcome outcome = changeSettings(accountFormChange(form));
    // The system's switch follows only a save that went through.
    if (!outcome.ok() || !form.startAtLogon) return outcome;
    const std::optional<bool> now = host_.startsAtLogon();
    // The logon switch is set only when the system reports a state that differs from the form; a
    // failure to set it adds its caption to the unsaved list.
    if (now && *now != *form.startAtLogon && !host_.setStartsAtLogon(*form.startAtLogon)) {
        outcome.unsaved.push_back(kStartAtLogonCaption);
    }
    return outcome;
}

AdFilterForm Application::adFilterForm() const {
    return {settings_.filterlongad == 1, settings_.filterofflinemsg == 1,
            std::to_string(settings_.longadlength)};
}

SettingsOutcome Application::saveAdFilterForm(const AdFilterForm& form) {
    if (auto refusal = checkAdFilterForm(form)) return {*refusal, {}, {}};
    return changeSettings(adFilterFormChange(form));
}

int Application::storedStyle() {
    const Loaded loaded = loadValue(keys::newstyle2);
    // Remembering the failed read lets rememberStyle skip the start-up write-back.
    styleUnread_ = loaded.readError.has_value();
    return loaded.missing() ? 0 : loaded.value.number;
}

void Application::rememberStyle(int index, bool byHand) {
    // The start-up's write-back of a style the store could not give would replace
    // the owner's choice with the default.
    if (!byHand && styleUnread_) return;
    styleUnread_ = false;
    const store::StoreResult written = store_.WriteConfig(
        keys::newstyle2.propertyType, keys::newstyle2.written, std::int64_t{index});
    // An automatic write reports its failure as status; a failure by hand is shown in a message
    // box.
    noteWrite(written, !byHand);
    if (!written && byHand) {
        host_.messageBox("风格设置未能保存\n(" + written.error()->text() + ")",
                         platform::MessageButtons::Ok);
    }
}

void Application::showStatus(std::string_view message) {
    // writelog is passed on every call, so toggling logging takes effect at the next line.
    status_.showStatus(message, settings_.writelog);
}

void Application::readAllChats() {
    rollOverCounters();
    if (!journalWaiting_) relay::ReadAllChats(relay_);
}

void Application::toggleSmsWindow() {
    relay::ToggleChannelWindow(relay_, [this](std::string_view caption) {
        view_.setButtonCaption(Button::SmsWindow, caption);
    });
}

void Application::sendTestText() { relay::SendTestText(relay_); }

void Application::toggleWriteLog() {
    SettingsChange change;
    // The new value goes through changeSettings, so a failed write leaves settings_ and the
    // checkbox unchanged.
    change.entries.push_back({keys::writelog, settings_.writelog == 1 ? "0" : "1"});
    const SettingsOutcome outcome = changeSettings(change);
    view_.setWriteLogChecked(settings_.writelog == 1);
    if (!outcome.ok()) host_.messageBox(outcome.message(), platform::MessageButtons::Ok);
}

void Application::clearLogCommand() {
    if (host_.messageBox("确信清空日志信息吗？", platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes) {
        return;
    }
    if (auto failure = status_.deleteLog()) {
        host_.messageBox("清除日志信息失败！\n(" + *failure + ")", platform::MessageButtons::Ok);
        return;
    }
    showStatus("清除日志信息成功！");
}

void Application::viewLogCommand(const std::function<bool(const std::filesystem::path&)>& open) {
    if (!status_.hasLog()) {
        // When logging is off, the empty-log message also says how to turn it on.
        host_.messageBox(settings_.writelog == 1
                             ? "暂无日志信息！"
                             : "暂无日志信息！如需记录日志，请勾选菜单\"工具\"中的\"记录日志\"。",
                         platform::MessageButtons::Ok);
        return;
    }
    // The caller's open returns false when the file could not be opened.
    if (!open(status_.logFile())) {
        host_.messageBox("无法打开日志文件！", platform::MessageButtons::Ok);
    }
}

bool Application::confirmExit() {
    if (host_.messageBox("确认退出程序吗？", platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes) {
        return false;
    }
    rollOverCounters();
    // The journal is closed in order only when it was read. The counters are saved after that, and
    // the exit goes ahead even when the save fails.
    if (!journalWaiting_) journal_.closeInOrder();
    const store::StoreResult saved = saveCounters();
    noteWrite(saved, false);
    if (!saved) {
        host_.messageBox("统计数据未能保存！\n(" + saved.error()->text() + ")",
                         platform::MessageButtons::Ok);
    }
    return true;
}

void Application::endSession() {
    // Same as an exit, without asking and with a store failure reported as status.
    rollOverCounters();
    if (!journalWaiting_) journal_.closeInOrder();
    noteWrite(saveCounters(), true);
}

void Application::noteReadFailure(const store::StoreError& error) {
    // The same error is reported only once, until a successful write clears reportedStoreError_.
    if (reportedStoreError_ == error) return;
    reportedStoreError_ = error;
    showStatus("配置库读取失败(" + error.text() + ")，已存的设置和统计数据不会被覆盖，稍后再试。");
}

void Application::noteWrite(const store::StoreResult& result, bool timed) {
    if (result) {
        reportedStoreError_.reset();
        return;
    }
    // An untimed failure is not recorded, so a later timed failure with the same error is still
    // reported.
    if (!timed || reportedStoreError_ == result.error()) return;
    reportedStoreError_ = result.error();
    showStatus("配置库写入失败(" + result.error()->text() + ")，Pelmo照常工作，稍后再试。");
}

store::StoreResult Application::saveCounters() {
    // Counters that were never read from the store are no totals: they are added to
    // the stored ones first, and nothing is written while those cannot be read.
    if (!countersLoaded_) {
        // When the stored counters still cannot be read, that read error is returned and nothing
        // is written.
        if (auto error = loadCounters()) return *error;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& c : store::counterKeys()) {
        entries.emplace_back(std::string(c.key.written),
                             std::to_string((counters_.*c.group).*c.field));
    }
    // A date is written only when it is known (year not 0); otherwise the stored date row is left
    // as it was.
    if (counters_.todayDate.year != 0) {
        entries.emplace_back(std::string(keys::todaydate.written), dateText(counters_.todayDate));
    }
    if (counters_.curmonthDate.year != 0) {
        entries.emplace_back(std::string(keys::curmonthdate.written),
                             dateText(counters_.curmonthDate));
    }
    return store_.WriteConfigs(store::kTypeTaobao, entries);
}

// The rollover uses the host's local date of its current time.
void Application::rollOverCounters() { counters_.rollOver(host_.localDate(host_.now())); }

}  // namespace pelmo::shell
