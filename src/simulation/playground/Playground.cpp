/*
 * Keeps the simulated programs in line with two switches and Pelmo's running settings, and carries
 * the window's chat and phone actions to the SimWorld. Each reconcile function logs its program
 * out when the switch is off. Otherwise it logs the program in with the current accounts, unless
 * it is already logged in for the same ones; the key of those accounts is kept in clientFor_ or
 * fetionFor_. refresh runs both reconciles, which do nothing while autoLogin_ is off without
 * force, and appends phone texts not yet seen.
 */
#include "simulation/playground/Playground.h"

#include <algorithm>
#include <cstdio>

namespace pelmo::sim {

Playground::Playground(SimWorld& world, SettingsSource settings)
    : world_(world), settings_(std::move(settings)) {
    // Runs once at construction, so programs log in with any settings present before the window's
    // first tick.
    refresh();
}

void Playground::refresh() {
    reconcileClient(false);
    reconcileFetion(false);
    takeUpPhone();
}

void Playground::setClientSwitch(bool on) {
    clientSwitch_ = on;
    reconcileClient(true);
}

void Playground::setFetionSwitch(bool on) {
    fetionSwitch_ = on;
    reconcileFetion(true);
}

void Playground::reconcileClient(bool force) {
    // Switch actions pass force, so they still act while the demo has auto-login turned off.
    if (!autoLogin_ && !force) return;
    if (!clientSwitch_) {
        if (world_.clientLoggedIn()) world_.logoutClient();
        clientFor_.clear();
        return;
    }
    const store::Settings* s = settings();
    // Without settings or an account, the client keeps whatever state it had.
    if (!s || s->taobaoid.empty()) return;
    ChatClient::LoginOptions options;
    if (!s->phonenumber.empty()) options.phoneNumber = s->phonenumber;
    options.smsIconX = s->SMSPosx;
    // The key joins every login input, so a change of account, phone number or icon position gives
    // a new key and a fresh login. For example, account "a" with no phone and x 0 gives "a\n\n0".
    const std::string key =
        s->taobaoid + '\n' + options.phoneNumber + '\n' + std::to_string(options.smsIconX);
    // A same key still logs in again when the world shows the client logged out.
    if (clientFor_ == key && world_.clientLoggedIn()) return;
    world_.loginClient(s->taobaoid, options);
    clientFor_ = key;
}

void Playground::reconcileFetion(bool force) {
    if (!autoLogin_ && !force) return;
    if (!fetionSwitch_) {
        if (world_.fetionLoggedIn()) world_.logoutFetion();
        fetionFor_.clear();
        return;
    }
    const store::Settings* s = settings();
    if (!s || s->fetionlocal.empty() || s->fetionremote.empty()) return;
    const std::string key = s->fetionlocal + '\n' + s->fetionremote;
    if (fetionFor_ == key && world_.fetionLoggedIn()) return;
    world_.loginFetion(s->fetionlocal, s->fetionremote, true);
    fetionFor_ = key;
}

std::string Playground::clientState() const {
    const store::Settings* s = settings();
    if (world_.clientLoggedIn()) return "账号 " + world_.clientAccount() + " 已登录";
    // The hint appears only while the switch is on and no account is set; any other logged-out
    // case reads "未登录".
    if (clientSwitch_ && (!s || s->taobaoid.empty()))
        return "请先在 Pelmo 的“参数设置”中填写淘宝账号";
    return "未登录";
}

std::string Playground::fetionState() const {
    const store::Settings* s = settings();
    if (world_.fetionLoggedIn()) return "已登录，已打开与移动账号的聊天窗口";
    if (fetionSwitch_ && (!s || s->fetionlocal.empty() || s->fetionremote.empty()))
        return "未设置飞信账号（参数设置中选择飞信平台）";
    return "未登录";
}

std::string Playground::openChat(std::string customer) {
    if (!world_.clientLoggedIn()) return {};
    if (customer.empty()) {
        const auto open = world_.openChats();
        // Numbers count up across calls and skip names open now. With buyer01 and buyer02 open and
        // nextBuyer_ at 1, the loop takes buyer03 and leaves nextBuyer_ at 4.
        do {
            char buf[16];
            std::snprintf(buf, sizeof buf, "buyer%02d", nextBuyer_++);
            customer = buf;
        } while (std::find(open.begin(), open.end(), customer) != open.end());
    }
    world_.client()->openChat(customer);
    return customer;
}

bool Playground::closeChat(const std::string& customer) {
    if (customer.empty() || !world_.clientLoggedIn()) return false;
    const auto open = world_.openChats();
    // Only a chat the world lists as open is closed.
    if (std::find(open.begin(), open.end(), customer) == open.end()) return false;
    world_.client()->closeChat(customer);
    return true;
}

bool Playground::customerSays(const std::string& customer, const std::string& text, bool offline) {
    if (customer.empty() || text.empty() || !world_.clientLoggedIn()) return false;
    const auto open = world_.openChats();
    if (std::find(open.begin(), open.end(), customer) == open.end()) return false;
    world_.client()->customerSays(customer, text, offline);
    return true;
}

std::string Playground::transcript(const std::string& customer) {
    if (customer.empty()) return {};
    std::string out;
    for (const auto& line : world_.chatLines(customer)) {
        // Every entry but the first gets a newline in front; each entry already ends with one,
        // which makes the blank line between entries.
        if (!out.empty()) out += '\n';
        if (line.notice) {
            out += "（" + line.text + "）\n";
            continue;
        }
        out += line.head + '\n' + line.text + '\n';
    }
    return out;
}

bool Playground::reply(const std::string& text, bool bySms) {
    if (text.empty()) return false;
    if (bySms) {
        world_.phone().replyBySms(text);
    } else {
        world_.phone().replyByFetion(text);
    }
    // The reply is logged here at once, because takeUpPhone only copies texts the phone received.
    phoneLines_.push_back({(bySms ? "我 → 短信：" : "我 → 飞信：") + text, true});
    return true;
}

void Playground::takeUpPhone() {
    const auto& received = world_.phone().received();
    // phoneSeen_ counts received texts already copied, so each is appended once as long as
    // received() only grows.
    for (; phoneSeen_ < received.size(); ++phoneSeen_) {
        const auto& r = received[phoneSeen_];
        phoneLines_.push_back(
            {(r.channel == Channel::Sms ? "[短信] " : "[飞信] ") + r.text, false});
    }
}

}  // namespace pelmo::sim
