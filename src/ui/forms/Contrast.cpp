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
    // Black on a light background, white on a dark one: the thin strokes of small
    // anti-aliased Chinese text show much lighter than their colour, so anything
    // short of the extreme reads worse than its ratio says.
    return luminance(back) > 0.18 ? 0x000000 : 0xFFFFFF;
}

std::uint32_t ReadableOnAll(std::uint32_t fore, std::span<const std::uint32_t> backs) {
    fore &= 0xFFFFFF;
    const auto worst = [backs](std::uint32_t text) {
        double least = 21.0;
        for (std::uint32_t back : backs)
            least = std::min(least, ContrastRatio(text, back & 0xFFFFFF));
        return least;
    };
    if (worst(fore) >= kReadableContrast) return fore;
    return worst(0x000000) >= worst(0xFFFFFF) ? 0x000000 : 0xFFFFFF;
}

}  // namespace pelmo::forms
