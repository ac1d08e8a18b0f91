#pragma once

// Asks Windows to start the program again after it crashed or hung (Windows Error
// Reporting does so once the program has run for a minute). Not after an update or
// a reboot: the start at logon serves that.

namespace pelmo::win32 {

// False when the system refused it.
bool RestartAfterFailure();

}  // namespace pelmo::win32
