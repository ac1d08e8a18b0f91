#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simulation/world/SimWorld.h"
#include "store/Settings.h"

namespace pelmo::sim {

// What the playable window of the simulated desktop shows and does, without the
// window: the customers' chats (open and close them, write as a customer, see the
// owner's replies arrive), the owner's phone (texts Pelmo forwarded, replies by SMS
// or Fetion) and the switches of the simulated programs. The programs log in with
// the accounts of Pelmo's running settings, and again whenever those change.
class Playground {
  public:
    // settings gives Pelmo's running settings (null before the program started).
    using SettingsSource = std::function<const store::Settings*()>;
    Playground(SimWorld& world, SettingsSource settings);

    SimWorld& world() { return world_; }

    // Brings the programs in line with the switches and the settings and takes up
    // the texts the phone received since. The window calls it every 250 ms.
    void refresh();

    // --- switches of the simulated programs -------------------------------
    bool clientSwitch() const { return clientSwitch_; }
    bool fetionSwitch() const { return fetionSwitch_; }
    // The person switches: the program logs in or out at once (with the settings'
    // accounts; none set leaves it logged out, and its state line says so).
    void setClientSwitch(bool on);
    void setFetionSwitch(bool on);
    // Puts a switch without logging anything in or out (the demo does that itself).
    void showClientSwitch(bool on) { clientSwitch_ = on; }
    void showFetionSwitch(bool on) { fetionSwitch_ = on; }
    // Whether the programs follow the settings by themselves (the demo logs them in
    // itself); the switches act either way.
    void setAutoLogin(bool on) { autoLogin_ = on; }

    // State lines beside the switches.
    std::string clientState() const;
    std::string fetionState() const;

    // --- the customers' chats ---------------------------------------------
    // Opens a chat; an empty name takes the next free "buyerNN". The customer whose
    // chat opened, or "" when the chat client is not logged in.
    std::string openChat(std::string customer);
    // false when there is no such chat or the client is not logged in.
    bool closeChat(const std::string& customer);
    // The customer writes; false (and nothing said) without a chat, a text or a
    // logged-in client.
    bool customerSays(const std::string& customer, const std::string& text, bool offline);
    // A chat's page as text: "sender (time)" over each message, the client's notices
    // in brackets, a blank line between. Lines end with "\n".
    std::string transcript(const std::string& customer);

    // --- the owner's phone ------------------------------------------------
    struct PhoneLine {
        std::string text;
        bool fromOwner = false;
        friend bool operator==(const PhoneLine&, const PhoneLine&) = default;
    };
    // Texts received ("[短信] …", "[飞信] …") and the owner's replies ("我 → 短信：…"),
    // oldest first.
    const std::vector<PhoneLine>& phoneLines() const { return phoneLines_; }
    // The owner replies from the phone; false for an empty text.
    bool reply(const std::string& text, bool bySms);

    // --- the demo's line under the switches ("" hides it) -------------------
    void setDemoStatus(std::string text) { demoStatus_ = std::move(text); }
    const std::string& demoStatus() const { return demoStatus_; }

  private:
    const store::Settings* settings() const { return settings_ ? settings_() : nullptr; }
    void reconcileClient(bool force);
    void reconcileFetion(bool force);
    void takeUpPhone();

    SimWorld& world_;
    SettingsSource settings_;
    bool clientSwitch_ = true;
    bool fetionSwitch_ = true;
    bool autoLogin_ = true;
    // What the programs were last logged in for.
    std::string clientFor_;
    std::string fetionFor_;
    std::vector<PhoneLine> phoneLines_;
    std::size_t phoneSeen_ = 0;
    int nextBuyer_ = 1;
    std::string demoStatus_;
};

}  // namespace pelmo::sim
