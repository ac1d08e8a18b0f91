#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/win32/ComSupport.h"

// Name-based calls on an IDispatch object, the way a late-bound caller makes them:
// the member's id by GetIDsOfNames, then Invoke as a method or property get.
namespace pelmo::win32 {

// The member's value; nullopt when the object has no such member or the call fails.
std::optional<Variant> callMember(IDispatch* object, const wchar_t* name,
                                  std::initializer_list<const Variant*> args = {});

// Conversions of a member's value; nullopt when the value has another meaning.
std::optional<std::string> variantText(const Variant& v);
std::optional<bool> variantBool(const Variant& v);
std::optional<long> variantLong(const Variant& v);
// The object a value names; empty for no object (null, empty, or not an object).
ComRef<IDispatch> variantObject(const Variant& v);

}  // namespace pelmo::win32
