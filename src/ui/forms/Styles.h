#pragma once

// The four styles and the fixed colours each puts on the main window after its
// skin. Colours are Windows colour values (red + 256 * green + 65536 * blue).

#include <array>
#include <cstdint>
#include <string_view>

namespace pelmo::forms {

inline constexpr int kStyleCount = 4;
inline constexpr std::array<std::string_view, kStyleCount> kStyleNames{"Titanium", "Blue",
                                                                       "BoilerRoom", "Valentine"};

// The style an index chooses: 1 Blue, 2 BoilerRoom, 3 Valentine, any other Titanium (0).
constexpr int styleFor(int index) { return index >= 1 && index <= 3 ? index : 0; }
constexpr std::string_view styleName(int index) { return kStyleNames[styleFor(index)]; }

inline constexpr std::uint32_t kWhite = 16777215;
inline constexpr std::uint32_t kCyan = 16776960;
inline constexpr std::uint32_t kBlack = 0;

struct MainWindowColours {
    std::uint32_t labelFore;   // every label of the Label array
    std::uint32_t statusFore;  // Text1
    std::uint32_t statusBack;  // Text1, both Picture1 and the panel behind the status box
    std::uint32_t frameFore;   // Frame1 and Frame2
    std::uint32_t frameBack;
    bool fixedMenu;  // whether the menu bar takes the two colours below
    std::uint32_t menuBack;
    std::uint32_t menuFore;
};

constexpr MainWindowColours mainWindowColours(int index) {
    switch (styleFor(index)) {
        case 1:
            return {kWhite, kCyan, kBlack, kWhite, 12414470, true, 12414470, kBlack};
        case 2:
            return {kWhite, kCyan, kBlack, kWhite, 1119015, false, 0, 0};
        case 3:
            return {kWhite, kBlack, 13294842, kWhite, 10928610, false, 0, 0};
        default:
            return {kWhite, kCyan, kBlack, kWhite, 4934218, false, 0, 0};
    }
}

}  // namespace pelmo::forms
