#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/win32/ComSupport.h"

// Calls on an IDispatch object, the way a late-bound caller makes them: the member's
// id by GetIDsOfNames, then Invoke as a method or property get.
namespace pelmo::win32 {

// The member's value; nullopt when the object has no such member or the call fails.
std::optional<Variant> callMember(IDispatch* object, const wchar_t* name,
                                  std::initializer_list<const Variant*> args = {});

// The member's id (GetIDsOfNames); the failure as it came when there is none.
HRESULT lookUpMember(IDispatch* object, const wchar_t* name, DISPID& id);
// Invokes a member by id as a method or property get; the call's status.
HRESULT invokeMember(IDispatch* object, DISPID id, std::initializer_list<const Variant*> args,
                     Variant& result);
// Whether a failed call only says that the object lacks the member (a text node
// has no id, an absent attribute is an unknown name), not that the object is lost.
bool memberMissing(HRESULT status);

// Conversions of a member's value; nullopt when the value has another meaning.
std::optional<std::string> variantText(const Variant& v);
std::optional<bool> variantBool(const Variant& v);
std::optional<long> variantLong(const Variant& v);
// The object a value names; empty for no object (null, empty, or not an object).
ComRef<IDispatch> variantObject(const Variant& v);
// Whether two references name one object (their IUnknown identities are equal).
bool sameObject(IUnknown* a, IUnknown* b);

}  // namespace pelmo::win32
