// The style switch of the main window: the skin of Settings.ini on every kit
// control, then the style's fixed colours, the status texts kept readable.
#include "shell/Application.h"
#include "ui/forms/Contrast.h"
#include "ui/forms/Styles.h"
#include "ui/win32/MainWindow.h"

namespace pelmo::win32ui {

void MainWindow::applyStyle(int index, bool byHand) {
    const int chosen = forms::styleFor(index);
    style_ = chosen;
    const auto folder = skinFolder();
    const forms::SkinSettings skin = loadSkin(folder);
    const COLORREF back = skinColour(skin.formBackColor);
    // The skin's text colour of labels and the menu, readable on its background.
    const COLORREF menuFore = forms::ReadableTextColour(skinColour(skin.menuForeColor), back);
    const forms::MainWindowColours fixed = forms::mainWindowColours(chosen);

    statusPanel_->loadSkin(folder, skinColour(fixed.statusBack));
    if (fixed.fixedMenu) {
        menuBar_->setColours(skinColour(fixed.menuBack), skinColour(fixed.menuFore));
        menus_->setColours(skinColour(fixed.menuBack), skinColour(fixed.menuFore));
    } else {
        menuBar_->setColours(back, menuFore);
        menus_->setColours(back, menuFore);
    }

    // Labels on the window's background: white, kept readable on it.
    const COLORREF labelFore = forms::ReadableTextColour(fixed.labelFore, back);
    for (int id : {kVersionLabel, kMonitoringStateLabel})
        setChildColours(labels_.at(id), labelFore, back);
    setChildColours(versionCaption_, labelFore, back);
    for (HWND f : {homePageFooter_, contactMailFooter_}) setChildColours(f, menuFore, back);
    // The SMS and Fetion frames take the style's colours; the QQ frame the skin's.
    for (std::size_t f = 0; f < 3; ++f) {
        const COLORREF frameBack = f < 2 ? skinColour(fixed.frameBack) : back;
        const COLORREF frameFore =
            forms::ReadableTextColour(f < 2 ? fixed.frameFore : fixed.labelFore, frameBack);
        channelFrames_[f]->setColours(frameBack, frameFore);
        for (HWND child = GetWindow(channelFrames_[f]->hwnd(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            channelFrames_[f]->setChildColours(child, frameFore, frameBack);
    }
    statusPanel_->setChildColours(statusBox_,
                                  forms::ReadableTextColour(fixed.statusFore, fixed.statusBack),
                                  skinColour(fixed.statusBack));

    if (app_) app_->rememberStyle(index, byHand);
    menus_->checkStyle(chosen);
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace pelmo::win32ui
