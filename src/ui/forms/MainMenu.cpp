/*
 * Holds the menu as constexpr tables and maps bar indexes, style commands and pop-up numbers onto
 * them. The functions only look up constants and share no mutable state.
 */
#include "ui/forms/MainMenu.h"

#include "platform/Text.h"

namespace pelmo::forms {

namespace {

// One constant is reused wherever a separator line stands, so every separator is the same
// empty-caption, None pair.
constexpr MenuEntry kSeparator{"", MenuCommand::None};

constexpr MenuEntry kMenu[] = {
    {"账号设置", MenuCommand::Settings},
    kSeparator,
    {"退出", MenuCommand::Exit},
};
constexpr MenuEntry kTools[] = {
    {"广告过滤器", MenuCommand::AdFilter},
    {"使用报告", MenuCommand::Report},
    {"消息记录", MenuCommand::Record},  // today's messages and what became of them
    kSeparator,
    {"记录日志", MenuCommand::WriteLog},
    {"查看日志", MenuCommand::ViewLog},
    {"清空日志", MenuCommand::ClearLog},
};
constexpr MenuEntry kStyles[] = {
    {"Titanium", MenuCommand::Style0},
    {"Blue", MenuCommand::Style1},
    {"BoilerRoom", MenuCommand::Style2},
    {"Valentine", MenuCommand::Style3},
};
constexpr MenuEntry kHelp[] = {
    {"帮助", MenuCommand::Help},
    {"主页", MenuCommand::HomePage},
    {"最新版本", MenuCommand::Version},
    {"关于", MenuCommand::About},
};

// These are left offsets in twips, one per bar item in bar order. PopupOffset reads entry n-1 for
// item n, so the array must stay kMenuBarItems long.
constexpr int kPopupLeft[] = {90, 680, 1270, 1900};
constexpr int kPopupTop = 300;

}  // namespace

// The index is 0-based, unlike PopupOffset's 1-based n. The arrays convert to spans over static
// storage, so a returned span stays valid for the program's whole run.
std::span<const MenuEntry> MenuEntries(int index) {
    switch (index) {
        case 0:
            return kMenu;
        case 1:
            return kTools;
        case 2:
            return kStyles;
        case 3:
            return kHelp;
        default:
            return {};
    }
}

// For example, Style2 gives 2, while Settings or None give -1.
int StyleOfCommand(MenuCommand command) {
    switch (command) {
        case MenuCommand::Style0:
            return 0;
        case MenuCommand::Style1:
            return 1;
        case MenuCommand::Style2:
            return 2;
        case MenuCommand::Style3:
            return 3;
        default:
            return -1;
    }
}

// For example, n = 2 gives (680, 300). An n of 0 or 5 leaves offset untouched and returns false.
bool PopupOffset(int n, TwipsPoint& offset) {
    if (n < 1 || n > kMenuBarItems) return false;
    offset = {kPopupLeft[n - 1], kPopupTop};
    return true;
}

bool IsShellOpenable(std::string_view address) {
    using platform::text::startsWithNoCase;
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
           startsWithNoCase(address, "mailto:");
}

}  // namespace pelmo::forms
