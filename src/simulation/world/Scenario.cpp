/*
 * Parses a demo scenario written one JSON event per line, checking each against a fixed table of
 * operations and their typed fields. parseScenario skips blank and '#' lines and stops at the
 * first line that is not valid JSON or fails checkEvent, keeping that line's number and reason and
 * no events. An event without "at" takes the time of the one before it, and the events are finally
 * ordered by time with ties kept in file order.
 */
#include "simulation/world/Scenario.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "simulation/world/SettingsEvent.h"

namespace pelmo::sim {

namespace {

using nlohmann::json;

// The JSON kinds a field may have; hasType tests them and typeName words them for error messages.
enum class Type { String, Bool, Integer, Object };

struct Field {
    std::string_view name;
    Type type;
    bool required;
};

// An operation named by an event's "do", with the fields it may carry; keys not listed are not
// checked.
struct Op {
    std::string_view name;
    std::vector<Field> fields;
};

// Built once on the first call as a function-local static and shared after.
const std::vector<Op>& ops() {
    static const std::vector<Op> kOps = {
        {"settings", {{"values", Type::Object, true}}},
        {"start", {}},
        // Pelmo ends at once as a killed process does (during "enter": right after it
        // next posts Enter; "wait": as it next waits), and starts again over the same
        // program folder while the outside programs carry on.
        {"pelmo.kill", {{"during", Type::String, false}}},
        {"pelmo.launch", {}},
        {"client.login",
         {{"phoneBound", Type::Bool, false},
          {"smsLeft", Type::Integer, false},
          {"smsIconX", Type::Integer, false},
          {"smsWindowDelay", Type::Integer, false},
          {"phoneNumber", Type::String, false},
          {"account", Type::String, false}}},
        {"client.logout", {}},
        {"chat.open", {{"customer", Type::String, true}}},
        {"chat.close", {{"customer", Type::String, true}}},
        {"chat.say",
         {{"customer", Type::String, true},
          {"text", Type::String, true},
          {"offline", Type::Bool, false}}},
        {"owner.say", {{"customer", Type::String, true}, {"text", Type::String, true}}},
        {"sms.open", {}},
        {"sms.close", {}},
        {"sms.balance", {{"smsLeft", Type::Integer, true}}},
        {"fetion.login", {{"local", Type::String, false}, {"remote", Type::String, false}}},
        {"fetion.chat.open", {}},
        {"fetion.chat.close", {}},
        {"fetion.logout", {}},
        {"phone.sms", {{"text", Type::String, true}}},
        {"phone.fetion", {{"text", Type::String, true}}},
        {"monitoring.toggle", {}},
        {"click", {{"button", Type::String, true}}},
        {"answer", {{"yes", Type::Bool, false}}},
        {"end", {}},
    };
    return kOps;
}

bool hasType(const json& value, Type type) {
    switch (type) {
        case Type::String:
            return value.is_string();
        case Type::Bool:
            return value.is_boolean();
        case Type::Integer:
            // Accepts negative whole numbers; a number written with a fraction such as 3.0 is not
            // an integer here.
            return value.is_number_integer();
        case Type::Object:
            return value.is_object();
    }
    return false;
}

const char* typeName(Type type) {
    switch (type) {
        case Type::String:
            return "a string";
        case Type::Bool:
            return "true or false";
        case Type::Integer:
            return "a whole number";
        case Type::Object:
            return "an object";
    }
    return "";
}

// The only button names a click event may press.
constexpr std::array<std::string_view, 4> kButtons = {"Command1", "Command2", "Command3",
                                                      "Command4"};

}  // namespace

// Returns the first problem found, or nullopt. Checks run in order: object, "do", known op, "at",
// each field's presence and type, then op-specific values; because types come first,
// event["button"] and event["values"] below are known to exist with the right type.
std::optional<std::string> checkEvent(const json& event) {
    if (!event.is_object()) return "an event is a JSON object";
    auto opIt = event.find("do");
    if (opIt == event.end() || !opIt->is_string()) return "\"do\" must name what happens";
    const std::string op = opIt->get<std::string>();
    auto found =
        std::find_if(ops().begin(), ops().end(), [&](const Op& o) { return o.name == op; });
    if (found == ops().end()) return "unknown event \"" + op + "\"";
    // "at" is optional on every op; -5 or 1.5 is refused.
    if (auto at = event.find("at"); at != event.end()) {
        if (!at->is_number_integer() || at->get<std::int64_t>() < 0) {
            return "\"at\" must be a whole number of milliseconds, not negative";
        }
    }
    for (const Field& field : found->fields) {
        auto it = event.find(std::string(field.name));
        if (it == event.end()) {
            if (field.required) return op + " needs \"" + std::string(field.name) + "\"";
            continue;
        }
        if (!hasType(*it, field.type)) {
            return "\"" + std::string(field.name) + "\" must be " + typeName(field.type);
        }
    }
    if (op == "click") {
        const std::string button = event["button"].get<std::string>();
        if (std::find(kButtons.begin(), kButtons.end(), button) == kButtons.end()) {
            return "unknown button \"" + button + "\"";
        }
    }
    // "during", when present, is already known to be a string.
    if (op == "pelmo.kill") {
        if (auto during = event.find("during");
            during != event.end() && *during != "enter" && *during != "wait") {
            return "\"during\" must be \"enter\" or \"wait\"";
        }
    }
    // Each key must map through settingKeyFor and each value through settingValueText; either one
    // giving nothing rejects the event.
    if (op == "settings") {
        for (const auto& [key, value] : event["values"].items()) {
            if (!settingKeyFor(key)) return "unknown setting \"" + key + "\"";
            if (!settingValueText(value)) {
                return "setting \"" + key + "\" must be a string, number or true/false";
            }
        }
    }
    return std::nullopt;
}

// Reads the whole stream into one string and parses that.
Scenario parseScenario(std::istream& in) {
    return parseScenario(std::string(std::istreambuf_iterator<char>(in), {}));
}

Scenario parseScenario(std::string_view all) {
    Scenario scenario;
    std::string text;
    int lineNumber = 0;
    std::chrono::milliseconds at{0};
    // Line by line, as getline would cut them (a last line without its end counts).
    for (std::size_t start = 0; start < all.size();) {
        // With no newline left, find returns npos and min turns it into the end; "a\nb" gives
        // lines "a" and "b", while "a\n" gives only "a" because start then equals the size.
        const std::size_t end = std::min(all.find('\n', start), all.size());
        text.assign(all.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        // Dropping a trailing CR lets files with CRLF line ends parse the same.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const auto first = text.find_first_not_of(" \t");
        // Lines that are blank or start with '#' after spaces and tabs are skipped but still
        // counted, so error line numbers match the file.
        if (first == std::string::npos || text[first] == '#') continue;
        // Parsed without exceptions: invalid JSON comes back as a discarded value.
        json event = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (event.is_discarded()) {
            // A failed scenario holds only its error, never part of its events.
            scenario.events.clear();
            scenario.error = ScenarioError{lineNumber, "not valid JSON"};
            return scenario;
        }
        if (auto problem = checkEvent(event)) {
            scenario.events.clear();
            scenario.error = ScenarioError{lineNumber, *problem};
            return scenario;
        }
        // "at" carries forward: after {"at":500}, events without "at" also run at 500 ms until
        // another "at"; events before any "at" run at 0.
        if (auto it = event.find("at"); it != event.end()) {
            at = std::chrono::milliseconds{it->get<std::int64_t>()};
        }
        ScenarioEvent e;
        e.at = at;
        e.op = event["do"].get<std::string>();
        e.fields = std::move(event);
        e.line = lineNumber;
        scenario.events.push_back(std::move(e));
    }
    // stable_sort keeps equal times in file order, e.g. events at 100, 50, 100 become 50, 100, 100
    // with the two 100s as written.
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.at < b.at; });
    return scenario;
}

}  // namespace pelmo::sim
