#include "platform/win32/CallTimeLimit.h"

namespace pelmo::win32 {

class CallTimeLimit::Filter final : public IMessageFilter {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
            *out = static_cast<IMessageFilter*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    // Calls coming in are taken as they would be without a filter.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        return SERVERCALL_ISHANDLED;
    }
    // A call the other side refused is not tried again.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override {
        return static_cast<DWORD>(-1);
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD waited, DWORD) override {
        return waited >= kCallTimeoutMs ? PENDINGMSG_CANCELCALL : PENDINGMSG_WAITDEFPROCESS;
    }

  private:
    ULONG refs_ = 1;
};

CallTimeLimit::CallTimeLimit() : filter_(new Filter) {
    if (FAILED(CoRegisterMessageFilter(filter_, &previous_))) {
        previous_ = nullptr;
        return;
    }
    registered_ = true;
    // A posted message at least twice within the limit: a waiting call wakes for
    // posted messages (a timer's would not wake it under Wine).
    stop_ = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop_) return;
    ticker_ = std::thread([stop = stop_.get(), thread = GetCurrentThreadId()] {
        while (WaitForSingleObject(stop, kCallTimeoutMs / 4) == WAIT_TIMEOUT) {
            PostThreadMessageW(thread, WM_NULL, 0, 0);
        }
    });
}

CallTimeLimit::~CallTimeLimit() {
    if (ticker_.joinable()) {
        SetEvent(stop_.get());
        ticker_.join();
    }
    if (registered_) {
        IMessageFilter* ours = nullptr;
        if (SUCCEEDED(CoRegisterMessageFilter(previous_, &ours)) && ours) ours->Release();
        if (previous_) previous_->Release();
    }
    filter_->Release();
}

}  // namespace pelmo::win32
