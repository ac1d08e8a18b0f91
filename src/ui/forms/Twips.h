#pragma once

// Window sizes and positions are given in twips (1/1440 inch); a screen shows them
// in pixels at its DPI.

#include <cmath>

namespace pelmo::forms {

inline constexpr int kTwipsPerInch = 1440;

// Pixels for a length in twips at dpi (rounded half away from zero); 96 DPI when
// the given one is not positive.
inline int twipsToPixels(int twips, int dpi) {
    if (dpi <= 0) dpi = 96;
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch));
}

// Twips for a length in pixels at dpi (rounded).
inline int pixelsToTwips(int pixels, int dpi) {
    if (dpi <= 0) dpi = 96;
    return static_cast<int>(std::lround(static_cast<double>(pixels) * kTwipsPerInch / dpi));
}

}  // namespace pelmo::forms
