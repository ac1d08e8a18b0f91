/*
 * Runs the simulated world on a real-time clock, with the playable desktop on top of it.
 * Construction reads the optional --sim-chats count. prepare() logs the simulated programs in from
 * the stored config (except in demo mode, where the scenario does it), opens the waiting chats and
 * starts the clock. world_ is declared first so it exists before clock_ and playable_ take
 * references to it.
 */
#include <algorithm>

#include "platform/Text.h"
#include "simworld/SimWorld.h"
#include "store/ConfigStore.h"
#include "ui/QtHost.h"
#include "ui/platform/DesktopChoice.h"
#include "ui/simwindow/PlayableDesktop.h"
#include "ui/simwindow/SimClock.h"

namespace pelmo::ui {

namespace {

// Reads the number after "--sim-chats": "--sim-chats 3" gives 3, while a missing flag, a flag with
// nothing after it, a negative value or a non-number gives 0.
int simChats(const QStringList& args) {
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--sim-chats")));
    if (at < 0 || at + 1 >= args.size()) return 0;
    return std::max(0, args[at + 1].toInt());
}

// The simulated desktop moved on in real time, with the main menu, the window of
// the simulated programs and, with "--demo", the demo.
class SimulatedDesktop final : public DesktopChoice {
  public:
    explicit SimulatedDesktop(const QStringList& args)
        : clock_(world_.desktop()), playable_(world_, args), chats_(simChats(args)) {}

    platform::Desktop& desktop() override { return world_.desktop(); }
    AppController::Options options() override { return playable_.options(); }
    void attach(AppController& controller) override { playable_.attach(controller); }

    void prepare() override {
        if (!playable_.demo()) loginPrograms();
        world_.openWaitingChats(chats_);
        clock_.start();
    }

  private:
    // The simulated programs log in with the accounts the owner has set.
    void loginPrograms() {
        QtHost host;
        store::ConfigStore store(host);
        store.OpenConfigDb(host.programFolder());
        // Without an open config database, no program is logged in.
        if (!store.isOpen()) return;
        sim::ChatClient::LoginOptions options;
        if (auto phone = store.ReadConfig("taobao", "phonenumber"); !phone.empty()) {
            options.phoneNumber = phone;
        }
        if (auto x = platform::text::parseWholeNumber(store.ReadConfig("taobao", "SMSPosx"))) {
            options.smsIconX = *x;
        }
        // The client logs in only when an account is stored, and Fetion only when both its local
        // and remote accounts are stored.
        if (auto account = store.ReadConfig("taobao", "taobaoid"); !account.empty())
            world_.loginClient(account, options);
        const std::string local = store.ReadConfig("taobao", "fetionlocal");
        const std::string remote = store.ReadConfig("taobao", "fetionremote");
        if (!local.empty() && !remote.empty()) world_.loginFetion(local, remote, true);
    }

    simworld::SimWorld world_;
    SimClock clock_;
    PlayableDesktop playable_;
    int chats_;
};

}  // namespace

std::unique_ptr<DesktopChoice> simulatedDesktop(const QStringList& args) {
    return std::make_unique<SimulatedDesktop>(args);
}

}  // namespace pelmo::ui
