#pragma once

// Moving a frameless window with the mouse: the window system's own move when it
// offers one, otherwise the window follows the pointer until the button is released.

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace pelmo::ui {

class WindowDrag {
  public:
    // Starts moving the window from the pointer's global position. Never fails: when
    // the window system cannot move it, move() and end() do the work.
    void begin(QWidget* window, QPoint globalPos);
    // Follows the pointer during a manual move; does nothing otherwise.
    void move(QPoint globalPos);
    void end();
    bool active() const { return !window_.isNull(); }

  private:
    QPointer<QWidget> window_;
    QPoint offset_;
};

}  // namespace pelmo::ui
