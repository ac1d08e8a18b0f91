/*
 * Wraps a QSystemTrayIcon that is owned by the tray object, which is itself a child of the form,
 * so both go when the form goes. A plain click is routed to toggleForm, and the right-click menu
 * is shown by Qt from the context menu set here. form_ and menu_ are guarded pointers that turn
 * null if those widgets are deleted first.
 */
#include "ui/main/SystemTray.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace pelmo::ui {

SystemTray::SystemTray(QWidget* form, QMenu* menu)
    : QObject(form), form_(form), menu_(menu), icon_(new QSystemTrayIcon(this)) {
    if (form) icon_->setIcon(form->windowIcon());
    if (menu) icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    toggleForm();
                } else if (reason == QSystemTrayIcon::Context && form_ && form_->isVisible()) {
                    form_->activateWindow();  // the menu then belongs to the foreground window
                }
            });
    // Without a tray the icon stays hidden, so installed() reports false and nothing else changes.
    if (QSystemTrayIcon::isSystemTrayAvailable()) icon_->show();
}

SystemTray::~SystemTray() = default;

void SystemTray::SetTrayTip(const QString& text) { icon_->setToolTip(text); }

void SystemTray::toggleForm() {
    if (!form_) return;
    if (form_->isVisible()) {
        form_->hide();
        return;
    }
    form_->show();
    // show() alone leaves a minimised window minimised, so showNormal restores it before it is
    // raised and activated.
    if (form_->isMinimized()) form_->showNormal();
    form_->raise();
    form_->activateWindow();
    form_->setFocus();
}

bool SystemTray::installed() const { return icon_->isVisible(); }

void SystemTray::remove() { icon_->hide(); }

}  // namespace pelmo::ui
