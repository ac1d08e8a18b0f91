#include "platform/win32/RestartAfterFailure.h"

#include <windows.h>

namespace pelmo::win32 {

bool RestartAfterFailure() {
    return SUCCEEDED(RegisterApplicationRestart(nullptr, RESTART_NO_PATCH | RESTART_NO_REBOOT));
}

}  // namespace pelmo::win32
