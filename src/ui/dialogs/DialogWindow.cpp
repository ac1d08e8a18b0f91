/*
 * Shared base of the skinned dialogs. The constructor makes a frameless tool window that deletes
 * itself on close and has a fixed caption bar. Subclasses place their controls in twips and then
 * call skin(), so the style reaches controls that already exist.
 */
#include "ui/dialogs/DialogWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/skin/SkinFolder.h"
#include "ui/skin/Twips.h"
#include "ui/skin/ctrl_SkinableForm.h"
#include "ui/style/SkinApplier.h"

namespace pelmo::ui {

DialogWindow::DialogWindow(DialogEnv env, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      env_(std::move(env)),
      caption_(new ctrl_SkinableForm(this)) {
    // Closing deletes the widget, so no pointer to it may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    caption_->setCaption(title);
    caption_->setMinimizeBox(false);
    caption_->setMaximizeBox(false);
    caption_->setResizable(false);
}

void DialogWindow::setSizeTwips(int width, int height) {
    // Both sides are converted from twips for this window; setFixedSize also stops the user from
    // resizing it.
    setFixedSize(twipsToPx(width, this), twipsToPx(height, this));
}

void DialogWindow::setTopmost(bool topmost) { setWindowFlag(Qt::WindowStaysOnTopHint, topmost); }

void DialogWindow::centreOnScreen() {
    // A window that has not been shown may have no screen, so the primary screen is used; with no
    // screen at all the position stays as it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // Centres within the full screen geometry, not just the available area.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void DialogWindow::skin() {
    // When there is no currentStyle callback, the default style name is used.
    const QString style = env_.currentStyle ? env_.currentStyle() : QString(kDefaultStyleName);
    caption_->setSkinPath(skinFolderQ(env_.app.host().programFolder(), style));
    caption_->LoadSkin(this);
    style::applySkin(style, this, env_.app.host().programFolder());
}

void DialogWindow::placeTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twipsRect(left, top, width, height, this));
}

}  // namespace pelmo::ui
