#include "ui/forms/Contrast.h"

#include <algorithm>
#include <cmath>

namespace pelmo::forms {

namespace {

double channel(std::uint32_t colour, int shift) {
    const double c = static_cast<double>((colour >> shift) & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(std::uint32_t colour) {
    return 0.2126 * channel(colour, 0) + 0.7152 * channel(colour, 8) + 0.0722 * channel(colour, 16);
}

// Each channel moved the fraction t of the way towards target (0 or 255).
std::uint32_t towards(std::uint32_t colour, int target, double t) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double c = static_cast<double>((colour >> shift) & 0xFF);
        const double v = std::clamp(std::round(c + (target - c) * t), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t ReadableTextColour(std::uint32_t fore, std::uint32_t back) {
    fore &= 0xFFFFFF;
    back &= 0xFFFFFF;
    if (ContrastRatio(fore, back) >= kReadableContrast) return fore;
    // Against a light background darken, against a dark one lighten, in hundredths,
    // until 7:1: thin strokes of small anti-aliased text show lighter than their
    // colour, so a bare 4.5:1 would not read as 4.5:1.
    const int target = luminance(back) > 0.18 ? 0 : 255;
    for (int step = 1; step <= 100; ++step) {
        const std::uint32_t c = towards(fore, target, step / 100.0);
        if (ContrastRatio(c, back) >= kCorrectedContrast) return c;
    }
    return target == 0 ? 0x000000 : 0xFFFFFF;
}

}  // namespace pelmo::forms
