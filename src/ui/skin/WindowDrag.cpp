#include "ui/skin/WindowDrag.h"

#include <QWindow>

namespace pelmo::ui {

// Moves a top-level window with the pointer. It uses the window system's own move when that
// starts; otherwise it keeps the pointer's offset from the frame corner so move() can follow.
void WindowDrag::begin(QWidget* window, QPoint globalPos) {
    window_ = nullptr;
    if (!window) return;
    window = window->window();
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove()) return;
    window_ = window;
    offset_ = globalPos - window->frameGeometry().topLeft();
}

void WindowDrag::move(QPoint globalPos) {
    if (window_) window_->move(globalPos - offset_);
}

void WindowDrag::end() { window_ = nullptr; }

}  // namespace pelmo::ui
