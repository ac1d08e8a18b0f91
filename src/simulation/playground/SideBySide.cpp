/*
 * Tries the layouts in order and returns the first where both widths fit side by side and the
 * taller window fits the height. Failing that, it picks the layout with the least area outside and
 * overlaps the windows.
 */
#include "simulation/playground/SideBySide.h"

#include <algorithm>

namespace pelmo::sim {

namespace {

ScreenBox at(int left, int top, BoxSize size) {
    return {left, top, left + size.width, top + size.height};
}

// How much of a box of this size, put at the work area's top left, lies outside it.
long long outside(const ScreenBox& area, BoxSize size) {
    // The part inside is the overlap from the top left. For example, an 800×600 box in a 700×700
    // area leaves 480000 − 420000 = 60000 pixels outside.
    const long long inside = static_cast<long long>(std::min(size.width, area.width())) *
                             std::min(size.height, area.height());
    return static_cast<long long>(size.width) * size.height - inside;
}

}  // namespace

SideBySide placeSideBySide(const ScreenBox& area, BoxSize main, std::span<const BoxSize> layouts,
                           int gap) {
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const BoxSize own = layouts[i];
        const int room = area.width() - main.width - own.width;
        if (room < 0 || std::max(main.height, own.height) > area.height()) continue;
        // The gap is clamped to the spare width, and the rest is split on both sides. For example,
        // with room 100 and gap 20, the pair starts 40 px in.
        const int between = std::clamp(gap, 0, room);
        const int left = area.left + (room - between) / 2;
        const int top = area.top + (area.height() - std::max(main.height, own.height)) / 2;
        return {at(left, top, main), at(left + main.width + between, top, own), i, true};
    }

    SideBySide out;
    const auto least = std::min_element(layouts.begin(), layouts.end(), [&](BoxSize a, BoxSize b) {
        return outside(area, a) < outside(area, b);
    });
    if (least != layouts.end()) {
        out.layout = static_cast<std::size_t>(least - layouts.begin());
        out.playable = at(area.left, area.top, *least);
    } else {
        out.playable = at(area.left, area.top, {});
    }
    // max keeps a main window wider than the area at the area's left edge.
    out.main = at(std::max(area.left, area.right - main.width), area.top, main);
    return out;
}

}  // namespace pelmo::sim
