#pragma once

// The playable window's controls and where they stand, in two layouts: wide (the
// chats and the phone side by side) for screens with room for it beside the main
// window, and tall (the phone under the chats) that fits beside the main window on
// a 1024×768 screen. Positions at 96 dpi, in the client area.

#include <windows.h>

#include <span>

namespace pelmo::sim::playable {

enum class Layout { Wide, Tall };

struct Place {
    int x, y, width, height;
};

struct ControlSpec {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    int id;  // 0: a caption or a frame nobody needs to find
    DWORD exStyle;
    Place wide, tall;
    const Place& in(Layout layout) const { return layout == Layout::Wide ? wide : tall; }
};

std::span<const ControlSpec> controlSpecs();

// The client area's size in the layout.
SIZE clientSize(Layout layout);

}  // namespace pelmo::sim::playable
