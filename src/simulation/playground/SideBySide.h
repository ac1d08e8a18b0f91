#pragma once

// Where pelmo.exe's main window and the playable window stand on the screen in
// --simulate and --demo: side by side inside the work area, neither covering the
// other, where the screen has room for that.

#include <cstddef>
#include <span>

namespace pelmo::sim {

// A window's outer rectangle in screen pixels, right and bottom exclusive.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ScreenBox&) const = default;
};

struct BoxSize {
    int width = 0, height = 0;
};

struct SideBySide {
    ScreenBox main;
    ScreenBox playable;
    // Which of the playable window's layouts it takes.
    std::size_t layout = 0;
    // Both lie inside the work area without covering each other.
    bool apart = false;
};

// The main window on the left and the playable window on its right, `gap` apart
// (less where the room is short), the pair centred in the work area; the playable
// window takes the first of its layouts (outer sizes, the preferred first) with
// which both fit. Where none fits, they cannot stand apart: the playable window
// takes the layout that sticks out of the work area least, at its top left, and the
// main window stands at its top right (in front, so it covers the playable window's
// right part); neither goes past the work area's top or left edge. No layouts:
// the playable window gets an empty box at the top left.
SideBySide placeSideBySide(const ScreenBox& workArea, BoxSize main,
                           std::span<const BoxSize> layouts, int gap);

}  // namespace pelmo::sim
