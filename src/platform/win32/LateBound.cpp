#include "platform/win32/LateBound.h"

#include <vector>

#include "platform/win32/AnsiText.h"

namespace pelmo::win32 {

HRESULT lookUpMember(IDispatch* object, const wchar_t* name, DISPID& id) {
    if (!object) return E_POINTER;
    id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
}

HRESULT invokeMember(IDispatch* object, DISPID id, std::initializer_list<const Variant*> args,
                     Variant& result) {
    if (!object) return E_POINTER;
    // DISPPARAMS takes the arguments last first; Invoke does not change them.
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size());
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        reversed.push_back((*it)->value());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO failure{};
    UINT badArgument = 0;
    const HRESULT hr =
        object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                       &params, result.get(), &failure, &badArgument);
    SysFreeString(failure.bstrSource);
    SysFreeString(failure.bstrDescription);
    SysFreeString(failure.bstrHelpFile);
    return hr;
}

bool memberMissing(HRESULT status) {
    return status == DISP_E_UNKNOWNNAME || status == DISP_E_MEMBERNOTFOUND;
}

std::optional<Variant> callMember(IDispatch* object, const wchar_t* name,
                                  std::initializer_list<const Variant*> args) {
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(lookUpMember(object, name, id))) return std::nullopt;
    Variant result;
    if (FAILED(invokeMember(object, id, args, result))) return std::nullopt;
    return result;
}

std::optional<std::string> variantText(const Variant& v) {
    const VARIANT& x = v.value();
    if (x.vt == VT_BSTR) {
        return utf8FromWide(
            std::wstring_view(x.bstrVal ? x.bstrVal : L"", SysStringLen(x.bstrVal)));
    }
    // The browser answers null for a text it does not hold.
    if (x.vt == VT_NULL || x.vt == VT_EMPTY) return std::string();
    if (x.vt == VT_DISPATCH || x.vt == VT_UNKNOWN) return std::nullopt;
    Variant converted;
    if (FAILED(VariantChangeType(converted.get(), const_cast<VARIANT*>(&x), 0, VT_BSTR)))
        return std::nullopt;
    return variantText(converted);
}

std::optional<bool> variantBool(const Variant& v) {
    const VARIANT& x = v.value();
    if (x.vt == VT_BOOL) return x.boolVal != VARIANT_FALSE;
    Variant converted;
    if (FAILED(VariantChangeType(converted.get(), const_cast<VARIANT*>(&x), 0, VT_BOOL)))
        return std::nullopt;
    return converted.value().boolVal != VARIANT_FALSE;
}

std::optional<long> variantLong(const Variant& v) {
    const VARIANT& x = v.value();
    if (x.vt == VT_I4) return x.lVal;
    Variant converted;
    if (FAILED(VariantChangeType(converted.get(), const_cast<VARIANT*>(&x), 0, VT_I4)))
        return std::nullopt;
    return converted.value().lVal;
}

ComRef<IDispatch> variantObject(const Variant& v) {
    const VARIANT& x = v.value();
    if (x.vt == VT_DISPATCH) return ComRef<IDispatch>::share(x.pdispVal);
    if (x.vt == VT_UNKNOWN && x.punkVal) {
        ComRef<IDispatch> d;
        x.punkVal->QueryInterface(IID_IDispatch, d.put());
        return d;
    }
    return {};
}

bool sameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    // A proxy answers this itself, without a call to the other process.
    ComRef<IUnknown> ia;
    ComRef<IUnknown> ib;
    if (FAILED(a->QueryInterface(IID_IUnknown, ia.put())) ||
        FAILED(b->QueryInterface(IID_IUnknown, ib.put()))) {
        return false;
    }
    return ia.get() == ib.get();
}

}  // namespace pelmo::win32
