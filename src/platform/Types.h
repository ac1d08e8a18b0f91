#pragma once

#include <cstdint>

namespace pelmo::platform {

// A window of any process; 0 names no window.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

}  // namespace pelmo::platform
