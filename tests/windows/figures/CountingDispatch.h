#pragma once

#include "platform/win32/ComSupport.h"

// Counts the calls a reader makes on another program's page: every GetIDsOfNames and
// Invoke is one round trip to the page's process. Objects that come back from a call
// are counted too.
namespace pelmo::figures {

struct CallCount {
    long calls = 0;    // GetIDsOfNames and Invoke
    long fetches = 0;  // pages fetched from a window
};

// object, with every call on it (and on what it hands out) counted in count. The
// wrapper answers the object's own identity, so telling objects apart still works.
win32::ComRef<IDispatch> countCalls(win32::ComRef<IDispatch> object, CallCount& count);

}  // namespace pelmo::figures
