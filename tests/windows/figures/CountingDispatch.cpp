/*
 * Wraps an IDispatch so that each GetIDsOfNames and Invoke adds one to a shared CallCount before
 * being passed to the wrapped object. The other methods are passed through without counting.
 * countCalls builds the wrapper. Invoke wraps any dispatch object it returns, so objects reached
 * through a counted object count into the same CallCount. The count is held by reference and must
 * outlive every wrapper.
 */
#include "figures/CountingDispatch.h"

#include <utility>

namespace pelmo::figures {
namespace {

class CountingDispatch final : public IDispatch {
  public:
    CountingDispatch(win32::ComRef<IDispatch> inner, CallCount& count)
        : inner_(std::move(inner)), count_(count) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // Only IID_IDispatch hands out the wrapper, so the counting covers only calls made through
        // that interface.
        if (iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        // Identity and every other interface are the object's own.
        return inner_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        // The destructor is private, so this is the only way a wrapper is destroyed.
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        return inner_->GetTypeInfoCount(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return inner_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT n, LCID lcid,
                                            DISPID* ids) override {
        ++count_.calls;
        return inner_->GetIDsOfNames(iid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* e,
                                     UINT* arg) override {
        ++count_.calls;
        const HRESULT hr = inner_->Invoke(id, iid, lcid, flags, params, result, e, arg);
        // The returned object's reference moves into a new wrapper, and the caller gets the
        // wrapper in its place: refs_ starts at 1 in wrapped, AddRef makes it 2, and wrapped's end
        // leaves 1, held by result.
        if (SUCCEEDED(hr) && result && result->vt == VT_DISPATCH && result->pdispVal) {
            auto wrapped = countCalls(win32::ComRef<IDispatch>::adopt(result->pdispVal), count_);
            result->pdispVal = wrapped.get();
            result->pdispVal->AddRef();
        }
        return hr;
    }

  private:
    ~CountingDispatch() = default;

    win32::ComRef<IDispatch> inner_;
    CallCount& count_;
    // Starts at 1 for the reference that countCalls adopts.
    ULONG refs_ = 1;
};

}  // namespace

win32::ComRef<IDispatch> countCalls(win32::ComRef<IDispatch> object, CallCount& count) {
    // A null object gets no wrapper, only an empty reference.
    if (!object) return {};
    return win32::ComRef<IDispatch>::adopt(new CountingDispatch(std::move(object), count));
}

}  // namespace pelmo::figures
