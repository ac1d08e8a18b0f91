#include "ui/forms/MainMenu.h"

#include "platform/Text.h"

namespace pelmo::forms {

namespace {

constexpr MenuEntry kSeparator{"", MenuCommand::None, ""};

constexpr MenuEntry kMenu[] = {
    {"账号设置", MenuCommand::Settings, "mnuSave"},
    kSeparator,
    {"退出", MenuCommand::Exit, "mnuExit"},
};
constexpr MenuEntry kTools[] = {
    {"广告过滤器", MenuCommand::AdFilter, "mnuAd"},
    {"使用报告", MenuCommand::Report, "mnuReport"},
    kSeparator,
    {"记录日志", MenuCommand::WriteLog, "mnuWriteLog"},
    {"查看日志", MenuCommand::ViewLog, "mnuViewLog"},
    {"清空日志", MenuCommand::ClearLog, "mnuClearLog"},
};
constexpr MenuEntry kStyles[] = {
    {"Titanium", MenuCommand::Style0, "mnuStyle_0"},
    {"Blue", MenuCommand::Style1, "mnuStyle_1"},
    {"BoilerRoom", MenuCommand::Style2, "mnuStyle_2"},
    {"Valentine", MenuCommand::Style3, "mnuStyle_3"},
};
constexpr MenuEntry kHelp[] = {
    {"帮助", MenuCommand::Help, "mnuHelpFiel"},
    {"主页", MenuCommand::HomePage, "mnuHomePage"},
    {"最新版本", MenuCommand::Version, "mnuVer"},
    {"关于", MenuCommand::About, "mnuAbout"},
};

constexpr int kPopupLeft[] = {90, 680, 1270, 1900};
constexpr int kPopupTop = 300;

}  // namespace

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
