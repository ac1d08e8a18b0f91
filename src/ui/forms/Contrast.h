#pragma once

// Text that stays readable on the style's colours. Colours are Windows colour
// values (red + 256 * green + 65536 * blue).

#include <cstdint>
#include <span>

namespace pelmo::forms {

// The contrast ratio of two colours as the web's accessibility guidelines define
// it: 1 (the same) to 21 (black on white).
double ContrastRatio(std::uint32_t a, std::uint32_t b);

inline constexpr double kReadableContrast = 4.5;

// The text colour to draw with on back: fore itself when it reaches 4.5:1;
// otherwise black on a light background and white on a dark one.
std::uint32_t ReadableTextColour(std::uint32_t fore, std::uint32_t back);

// The text colour to draw with over a picture whose colours behind the text are
// backs: fore itself when it reaches 4.5:1 on every one of them; otherwise black or
// white, whichever stands out more from the worst of them. With no backs, fore.
std::uint32_t ReadableOnAll(std::uint32_t fore, std::span<const std::uint32_t> backs);

}  // namespace pelmo::forms
