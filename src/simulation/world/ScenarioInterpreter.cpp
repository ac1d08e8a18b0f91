/*
 * Carries out checked scenario events one at a time. perform sends each event to one of two paths
 * by a fixed list of world operations: world events act on the simulated world's chat client,
 * Fetion and phone, and user events act on the running program through the driver's Program
 * callbacks. Settings events are also copied into settings_ under lower-case keys, so that later
 * logins with no named accounts fall back to the stored phone number and accounts. Commands on the
 * running program go through runCommand, which lets the driver choose when they run. An event that
 * cannot happen goes to notice and changes nothing.
 */
#include "simulation/world/ScenarioInterpreter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/Text.h"
#include "shell/Application.h"
#include "simulation/world/SettingsEvent.h"

namespace pelmo::sim {

namespace {

using nlohmann::json;

// Events of the outside world (the chat programs and the phone); the rest are the
// user's actions on Pelmo.
constexpr std::array<std::string_view, 15> kWorldOps = {
    "client.login",     "client.logout",     "chat.open",     "chat.close",  "chat.say",
    "owner.say",        "sms.open",          "sms.close",     "sms.balance", "fetion.login",
    "fetion.chat.open", "fetion.chat.close", "fetion.logout", "phone.sms",   "phone.fetion"};

// Returns the field only when it is present and a string. A missing field or one of another type,
// such as "account": 5, yields the fallback.
std::string stringField(const json& fields, const char* name, std::string fallback = {}) {
    auto it = fields.find(name);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// Only a missing field takes the fallback. A present field goes through get<T>, which throws when
// its JSON type cannot become T.
template <typename T>
T field(const json& fields, const char* name, T fallback) {
    auto it = fields.find(name);
    return it != fields.end() ? it->get<T>() : fallback;
}

}  // namespace

ScenarioInterpreter::ScenarioInterpreter(SimWorld& world, Program program)
    : world_(world), program_(std::move(program)) {}

// A linear search over the 15 names. Any other op, including "end", "settings" and "start", counts
// as the user's.
bool ScenarioInterpreter::isWorldEvent(std::string_view op) {
    return std::find(kWorldOps.begin(), kWorldOps.end(), op) != kWorldOps.end();
}

void ScenarioInterpreter::perform(const ScenarioEvent& event) {
    if (isWorldEvent(event.op)) {
        performWorld(event);
    } else {
        performUser(event);
    }
}

void ScenarioInterpreter::notice(const ScenarioEvent& event, std::string_view why) {
    if (program_.notice)
        program_.notice(event.op + " (line " + std::to_string(event.line) +
                        "): " + std::string(why));
}

// The key must be lower-case, because settings_ is filled that way. A stored "" counts as unset,
// so an empty value never overrides the fallback.
std::string ScenarioInterpreter::knownSetting(std::string_view key, std::string fallback) const {
    auto it = settings_.find(std::string(key));
    return it == settings_.end() || it->second.empty() ? std::move(fallback) : it->second;
}

// Null both when the driver gave no application callback and when that callback has nothing yet.
shell::Application* ScenarioInterpreter::application() const {
    return program_.application ? program_.application() : nullptr;
}

// With no run callback, the command runs here, on the caller's stack, before this returns.
void ScenarioInterpreter::runCommand(std::function<void()> command) {
    if (program_.run) {
        program_.run(std::move(command));
    } else {
        command();
    }
}

void ScenarioInterpreter::performWorld(const ScenarioEvent& event) {
    const std::string& op = event.op;
    const json& f = event.fields;
    // Each option keeps its LoginOptions default unless the event names it, and smsWindowDelay is
    // read as whole milliseconds. The phone number comes from the event, else the stored
    // "phonenumber" setting, else the default. The account comes from the event, else "taobaoid",
    // else "shop1".
    if (op == "client.login") {
        ChatClient::LoginOptions options;
        options.phoneBound = field(f, "phoneBound", options.phoneBound);
        options.smsLeft = field(f, "smsLeft", options.smsLeft);
        options.smsIconX = field(f, "smsIconX", options.smsIconX);
        options.smsWindowDelay = std::chrono::milliseconds{
            field<std::int64_t>(f, "smsWindowDelay", options.smsWindowDelay.count())};
        options.phoneNumber =
            stringField(f, "phoneNumber", knownSetting("phonenumber", options.phoneNumber));
        world_.loginClient(stringField(f, "account", knownSetting("taobaoid", "shop1")), options);
        return;
    }
    if (op == "fetion.login" || op == "fetion.chat.open") {
        // Accounts named in the event replace a Fetion running with others; without
        // them the Fetion there goes on, or one starts with the stored accounts.
        const bool named = f.contains("local") || f.contains("remote");
        const bool running = world_.fetion() != nullptr;
        // Example: Fetion runs with local A, and the event names only "remote". Then named is
        // true, so local comes from the stored "fetionlocal" setting or "pelmo-local", not from A.
        const std::string local = stringField(
            f, "local",
            running && !named ? world_.fetionLocal() : knownSetting("fetionlocal", "pelmo-local"));
        const std::string remote =
            stringField(f, "remote",
                        running && !named ? world_.fetionRemote()
                                          : knownSetting("fetionremote", "13800138000"));
        // Only fetion.chat.open also opens the chat window. A logged-in Fetion with the same
        // accounts is kept as it is.
        world_.loginFetion(local, remote, op == "fetion.chat.open");
        return;
    }
    if (op == "fetion.chat.close") {
        world_.closeFetionChat();
        return;
    }
    if (op == "fetion.logout") {
        world_.logoutFetion();
        return;
    }
    if (op == "phone.sms" || op == "phone.fetion") {
        // "text" has no fallback, so a phone event must carry it as a string.
        const std::string text = f["text"].get<std::string>();
        const Channel channel = op == "phone.sms" ? Channel::Sms : Channel::Fetion;
        // A phoneReply callback takes precedence; otherwise the world's phone replies on the
        // channel the op names.
        if (program_.phoneReply) {
            program_.phoneReply(text, channel);
        } else if (channel == Channel::Sms) {
            world_.phone().replyBySms(text);
        } else {
            world_.phone().replyByFetion(text);
        }
        return;
    }
    // The rest is done in the chat client.
    ChatClient* client = world_.client();
    // Every remaining op needs a logged-in client, client.logout included. A second logout in a
    // row is therefore a notice.
    if (!client || !client->loggedIn()) {
        notice(event, "the chat client is not logged in");
        return;
    }
    if (op == "client.logout") {
        client->logout();
    } else if (op == "chat.open") {
        client->openChat(f["customer"].get<std::string>());
    } else if (op == "chat.close") {
        client->closeChat(f["customer"].get<std::string>());
    } else if (op == "chat.say") {
        client->customerSays(f["customer"].get<std::string>(), f["text"].get<std::string>(),
                             field(f, "offline", false));
    } else if (op == "owner.say") {
        client->ownerSays(f["customer"].get<std::string>(), f["text"].get<std::string>());
    } else if (op == "sms.open") {
        client->openSmsWindow();
    } else if (op == "sms.close") {
        client->closeSmsWindow();
    } else if (op == "sms.balance") {
        // A "sms.balance" with no smsLeft sets the balance to 0.
        client->setSmsLeft(field(f, "smsLeft", 0));
    }
}

void ScenarioInterpreter::performUser(const ScenarioEvent& event) {
    const std::string& op = event.op;
    const json& f = event.fields;
    // "end" does nothing here.
    if (op == "end") return;
    if (op == "settings") {
        const json& values = f["values"];
        for (const auto& [key, value] : values.items()) {
            // Only known keys with values that convert to text are remembered, under the
            // lower-case read spelling. For example, true is stored as "1".
            if (auto k = settingKeyFor(key); k && settingValueText(value)) {
                settings_[platform::text::toLower(k->read)] = *settingValueText(value);
            }
        }
        // There are three routes: a running program gets a SettingsChange, the driver may store
        // the values before start, and otherwise the event becomes a notice.
        if (shell::Application* app = application()) {
            // Through the program's one door for settings, as the settings dialog goes.
            shell::SettingsChange change = settingsChange(values);
            // The start-up switch is left for "start" rather than applied now.
            if (program_.settingsBeforeStart) change.applyStartSwitch = false;
            // change is moved into the lambda so that it lives until the driver runs the command.
            // The lambda also captures this, so the interpreter must outlive the command.
            runCommand([this, app, change = std::move(change)] {
                const shell::SettingsOutcome outcome = app->changeSettings(change);
                if (outcome.ok()) return;
                // A refusal goes to settingsRefused, else to a notice prefixed "settings: ", else
                // nowhere.
                if (program_.settingsRefused) {
                    program_.settingsRefused(outcome.message());
                } else if (program_.notice) {
                    program_.notice("settings: " + outcome.message());
                }
            });
        } else if (program_.storeBeforeStart) {
            program_.storeBeforeStart(values);
        } else {
            notice(event, "the program has not started");
        }
        return;
    }
    if (op == "start") {
        if (program_.start) program_.start();
        return;
    }
    if (op == "pelmo.kill" || op == "pelmo.launch") {
        if (op == "pelmo.kill" && program_.kill) {
            // A missing "during" is passed as an empty string.
            program_.kill(f.contains("during") ? f["during"].get<std::string>() : std::string());
        } else if (op == "pelmo.launch" && program_.launch) {
            program_.launch();
        } else {
            // Also reached when only the other callback exists, for example "pelmo.kill" when only
            // launch is set.
            notice(event, "the program cannot be killed or started again here");
        }
        return;
    }
    if (op == "answer") {
        // An answer without "yes" means yes. With no answer callback, the event is dropped without
        // a notice.
        if (program_.answer) program_.answer(field(f, "yes", true));
        return;
    }
    shell::Application* app = application();
    if (!app) {
        notice(event, "the program has not started");
        return;
    }
    // An op that matches none of these has no effect and gives no notice.
    if (op == "monitoring.toggle") {
        runCommand([app] { app->toggleMonitoring(); });
    } else if (op == "click") {
        // The scenario names the main window's buttons as the form designer did.
        runCommand([app, button = f["button"].get<std::string>()] {
            // The conditions are separate ifs, not else-ifs, so at most one matches. Other button
            // names do nothing.
            if (button == "Command1") app->readAllChats();
            if (button == "Command2") app->toggleSmsWindow();
            if (button == "Command3") app->toggleMonitoring();
            if (button == "Command4") app->sendTestText();
        });
    }
}

}  // namespace pelmo::sim
