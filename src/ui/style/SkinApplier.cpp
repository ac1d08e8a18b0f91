/*
 * Walks every descendant widget of a window and pushes the skin folder and the colours read from
 * the skin's settings into each one, according to its registered control type name. The overload
 * taking a style name resolves the folder, reads its settings and passes both on. A tagged widget
 * is handled only when its real class, checked with qobject_cast, matches the name. Plain controls
 * get only a palette background and text colour.
 */
#include "ui/style/SkinApplier.h"

#include "ui/skin/ControlType.h"
#include "ui/skin/SkinFolder.h"
#include "ui/skin/WinColor.h"
#include "ui/skin/ctrl_Panel.h"
#include "ui/skin/ctrl_PullDownMenu.h"
#include "ui/skin/ctrl_SkinableButton.h"
#include "ui/skin/ctrl_SkinableForm.h"

namespace pelmo::ui::style {

void setControlColours(QWidget* control, const QColor& back, const QColor& fore) {
    if (!control) return;
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    control->setPalette(pal);
    // Only labels keep auto-fill off, so they stay transparent, while frames, option buttons and
    // check boxes fill their whole area.
    control->setAutoFillBackground(controlType(control) != QLatin1String("Label"));
    control->update();
}

void applySkin(const QString& styleName, QWidget* window,
               const std::filesystem::path& programFolder) {
    const auto folder = skinFolder(programFolder, styleName);
    applySkin(readSkinSettings(folder), QString::fromStdString(folder.string()), window);
}

void applySkin(const SkinSettings& s, const QString& folder, QWidget* window) {
    if (!window) return;
    const QColor back = winColor(s.formBackColor);
    const QColor menuFore = winColor(s.menuForeColor);
    // findChildren searches recursively, so controls nested inside frames or panels are skinned as
    // well.
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QString type = controlType(control);
        // Widgets without a type name are left as they are.
        if (type.isEmpty()) continue;
        // Both the class and the name must match. A tag that disagrees with the widget's class
        // falls through every branch and leaves the widget unchanged.
        if (auto* form = qobject_cast<ctrl_SkinableForm*>(control);
            form && type == QLatin1String("ctrl_SkinableForm")) {
            form->setSkinPath(folder);
            form->setBackColor(back);
            form->setCaptionTop(s.captionTop);
            form->setCaptionColor(winColor(s.captionColor));
            // The setters run first because LoadSkin loads the images from the path and copies the
            // back colour into the window's palette.
            form->LoadSkin(window);
        } else if (auto* button = qobject_cast<ctrl_SkinableButton*>(control);
                   button && type == QLatin1String("ctrl_SkinableButton")) {
            button->setSkinPath(folder);
            button->setForeColor(winColor(s.buttonForeColor));
            button->LoadSkin();
        } else if (auto* panel = qobject_cast<ctrl_Panel*>(control);
                   panel && type == QLatin1String("ctrl_Panel")) {
            panel->setSkinPath(folder);
            panel->DrawPanel();
        } else if (auto* menu = qobject_cast<ctrl_PullDownMenu*>(control);
                   menu && type == QLatin1String("ctrl_PullDownMenu")) {
            menu->setBackColor(back);
            menu->setForeColor(menuFore);
            menu->Refresh();
        } else if (type == QLatin1String("Label") || type == QLatin1String("Frame") ||
                   type == QLatin1String("OptionButton") || type == QLatin1String("CheckBox")) {
            setControlColours(control, back, menuFore);
        }
    }
}

}  // namespace pelmo::ui::style
