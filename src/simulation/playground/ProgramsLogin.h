#pragma once

#include "simulation/world/SimWorld.h"
#include "store/ConfigStore.h"

namespace pelmo::sim {

// The simulated programs log in with the accounts the owner has set in the store:
// the chat client with the shop account (bound to the phone number, its SMS icon
// where the settings put it), Fetion with both Fetion accounts and the chat with
// the phone open. A program whose accounts are not set stays logged out.
void loginFromStore(SimWorld& world, store::ConfigStore& store);

}  // namespace pelmo::sim
