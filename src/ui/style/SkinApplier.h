#pragma once

// Applying a style's skin to a window: every control of the window, in the
// window's control order, takes the skin folder and the colours of Settings.ini
// by its type name (see ui/skin/ControlType.h):
//   ctrl_SkinableForm   SkinPath, BackColor, CaptionTop, CaptionColor, LoadSkin(window)
//   ctrl_SkinableButton SkinPath, ForeColor (SkinableButton), LoadSkin
//   ctrl_Panel          SkinPath, DrawPanel
//   ctrl_PullDownMenu   BackColor, ForeColor (PullDownMenu), Refresh
//   Label, Frame, OptionButton, CheckBox
//                       background SkinableForm/BackColor, text PullDownMenu/ForeColor
// Controls of any other type are left as they are. Labels stay transparent, so
// their background shows only where nothing else is behind them.

#include <QColor>
#include <QString>
#include <QWidget>
#include <filesystem>

#include "ui/forms/SkinSettings.h"

namespace pelmo::ui::style {
using forms::readSkinSettings;
using forms::SkinSettings;


// Skins the window with <programFolder>/Skins/<styleName>. Never fails: missing
// files give black colours and the controls' plain fallbacks.
void applySkin(const QString& styleName, QWidget* window,
               const std::filesystem::path& programFolder);

// The same with settings already read and a skin folder given.
void applySkin(const SkinSettings& settings, const QString& skinFolder, QWidget* window);

// Background and text colour of a plain control (Label, Frame, OptionButton,
// CheckBox), as the skin and the styles set them.
void setControlColours(QWidget* control, const QColor& back, const QColor& fore);

}  // namespace pelmo::ui::style
