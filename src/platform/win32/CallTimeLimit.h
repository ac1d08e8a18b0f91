#pragma once

#include <thread>

#include "platform/win32/ComSupport.h"
#include "platform/win32/WinHandles.h"

namespace pelmo::win32 {

// How long a call into another program may take before it counts as unanswered.
constexpr UINT kCallTimeoutMs = 2000;

// Bounds every outgoing COM call of this thread's apartment in time: a call still
// waiting for its answer after kCallTimeoutMs is cancelled and fails with
// RPC_E_CALL_CANCELED, so a program that hangs while its page is read cannot hold
// this thread. Done with a message filter (IMessageFilter::MessagePending returning
// PENDINGMSG_CANCELCALL, documented for COM since Windows 95/NT 3.51); the filter is
// asked each time a message comes while a call waits, so a small thread of its own
// posts this thread an empty message (WM_NULL) every half second. The thread must be in a
// single-threaded apartment; the filter before is put back when this goes.
class CallTimeLimit {
  public:
    CallTimeLimit();
    ~CallTimeLimit();
    CallTimeLimit(const CallTimeLimit&) = delete;
    CallTimeLimit& operator=(const CallTimeLimit&) = delete;

  private:
    class Filter;
    Filter* filter_ = nullptr;
    IMessageFilter* previous_ = nullptr;
    bool registered_ = false;
    UniqueHandle stop_;
    std::thread ticker_;
};

}  // namespace pelmo::win32
