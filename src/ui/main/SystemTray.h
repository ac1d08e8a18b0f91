#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace pelmo::ui {

// The notification-area icon of the main window: the program icon with a tooltip;
// a left click hides or shows the window, a right click opens the tray menu. Where
// the desktop has no notification area there is no icon and nothing else changes.
class SystemTray : public QObject {
    Q_OBJECT
  public:
    // AddTrayIcon: adds the icon for form with menu as its right-click menu.
    SystemTray(QWidget* form, QMenu* menu);
    ~SystemTray() override;

    void SetTrayTip(const QString& text);
    // What a left click on the icon does: hide the form when it is visible,
    // otherwise show it, restore it when minimised and give it the focus.
    void toggleForm();
    // Whether an icon is shown (false where the desktop has no tray).
    bool installed() const;
    QSystemTrayIcon* icon() const { return icon_; }
    // Takes the icon away (at exit).
    void remove();

  private:
    QPointer<QWidget> form_;
    QPointer<QMenu> menu_;
    QSystemTrayIcon* icon_;
};

}  // namespace pelmo::ui
