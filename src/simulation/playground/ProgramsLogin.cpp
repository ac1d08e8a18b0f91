/*
 * Reads the owner's taobao settings from the store and logs in the simulated programs. The chat
 * client logs in when taobaoid is set, taking the phone number and icon x where present. Fetion
 * logs in only when both its accounts are set. A closed store changes nothing.
 */
#include "simulation/playground/ProgramsLogin.h"

#include "platform/Text.h"

namespace pelmo::sim {

void loginFromStore(SimWorld& world, store::ConfigStore& store) {
    if (!store.isOpen()) return;
    ChatClient::LoginOptions options;
    if (auto phone = store.ReadConfig("taobao", "phonenumber"); !phone.empty())
        options.phoneNumber = phone;
    // A value that is not a whole number leaves the options' default x.
    if (auto x = platform::text::parseWholeNumber(store.ReadConfig("taobao", "SMSPosx")))
        options.smsIconX = *x;
    if (auto account = store.ReadConfig("taobao", "taobaoid"); !account.empty())
        world.loginClient(account, options);
    const std::string local = store.ReadConfig("taobao", "fetionlocal");
    const std::string remote = store.ReadConfig("taobao", "fetionremote");
    if (!local.empty() && !remote.empty()) world.loginFetion(local, remote, true);
}

}  // namespace pelmo::sim
