#pragma once

// The main menu as data: the four captions of the menu bar, the entries of their
// pop-up menus in order, and where each pop-up opens. The windows build their menus
// from it and hand the chosen command back.

#include <array>
#include <span>
#include <string_view>

namespace pelmo::forms {

enum class MenuCommand {
    None,  // a separator line
    Settings,
    Exit,
    AdFilter,
    Report,
    WriteLog,
    ViewLog,
    ClearLog,
    Style0,
    Style1,
    Style2,
    Style3,
    Help,
    HomePage,
    Version,
    About,
    Record,
};

struct MenuEntry {
    std::string_view caption;  // empty for a separator
    MenuCommand command;
};

inline constexpr int kMenuBarItems = 4;
inline constexpr std::array<std::string_view, kMenuBarItems> kMenuBarCaptions{"菜单", "工具",
                                                                              "风格", "帮助"};

// Entries of the pop-up under bar item index (0..3); empty for another index.
std::span<const MenuEntry> MenuEntries(int index);

// The style a style command applies (0..3); -1 for any other command.
int StyleOfCommand(MenuCommand command);

// Where bar item n's pop-up opens, in twips from the menu bar's left and top
// edges: (90 / 680 / 1270 / 1900, 300). False for an n outside 1..4.
struct TwipsPoint {
    int x = 0;
    int y = 0;
};
bool PopupOffset(int n, TwipsPoint& offset);

// Whether an address may be handed to the shell to open: http, https and mailto
// only, so a stored address can never start a local program.
bool IsShellOpenable(std::string_view address);

}  // namespace pelmo::forms
