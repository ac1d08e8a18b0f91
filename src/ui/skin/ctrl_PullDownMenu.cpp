/*
 * Draws a bar of captions, tracks the caption under the pointer and the one pressed, and emits
 * itemClicked when the left button goes down and up on the same caption. hover_ and pressed_ hold
 * 1-based item numbers, with 0 meaning none. Slot positions are recomputed from the current font
 * on every call, so painting, hit-testing and sizeHint always agree without a cached layout.
 */
#include "ui/skin/ctrl_PullDownMenu.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/skin/ControlType.h"
#include "ui/skin/Twips.h"

namespace pelmo::ui {

namespace {
// Captions stand on a pitch of 590 twips, so that pop-ups placed a fixed distance
// right of the bar's left edge fall under their caption; longer captions widen
// their slot.
constexpr int kSlotTwips = 590;
constexpr int kTextPadding = 14;
}  // namespace

ctrl_PullDownMenu::ctrl_PullDownMenu(QWidget* parent) : QWidget(parent) {
    setControlType(this, "ctrl_PullDownMenu");
    setObjectName("ctrl_PullDownMenu");
    setMouseTracking(true);
}

int ctrl_PullDownMenu::AddItem(const QString& caption) {
    items_.push_back(caption);
    update();
    return itemCount();
}

QString ctrl_PullDownMenu::itemCaption(int n) const {
    if (n < 1 || n > itemCount()) return {};
    return items_[n - 1];
}

// n must be a valid 1-based number; the callers check it. At 96 DPI the minimum is 590 * 96 / 1440
// = 39.33, rounded to 39, so a caption 30 pixels wide takes 30 + 14 = 44.
int ctrl_PullDownMenu::slotWidth(int n) const {
    const QFontMetrics fm(font());
    return std::max(twipsToPx(kSlotTwips, this),
                    fm.horizontalAdvance(items_[n - 1]) + kTextPadding);
}

QRect ctrl_PullDownMenu::itemRect(int n) const {
    if (n < 1 || n > itemCount()) return {};
    int x = 0;
    // An item's x is the sum of the slot widths before it. itemAt therefore recomputes all earlier
    // widths for each slot it tests.
    for (int i = 1; i < n; ++i) x += slotWidth(i);
    return {x, 0, slotWidth(n), height()};
}

int ctrl_PullDownMenu::itemAt(QPoint pos) const {
    // Slots adjoin without overlapping, so at most one contains the point. Points to the right of
    // the last slot give 0.
    for (int n = 1; n <= itemCount(); ++n) {
        if (itemRect(n).contains(pos)) return n;
    }
    return 0;
}

int ctrl_PullDownMenu::leftTwips() const { return pxToTwips(x(), this); }
int ctrl_PullDownMenu::topTwips() const { return pxToTwips(y(), this); }

void ctrl_PullDownMenu::Refresh() {
    // Clearing pressed_ as well means a release after Refresh emits nothing.
    hover_ = 0;
    pressed_ = 0;
    update();
}

QSize ctrl_PullDownMenu::sizeHint() const {
    int w = 0;
    for (int n = 1; n <= itemCount(); ++n) w += slotWidth(n);
    // The height is one line of the current font plus 8 pixels of margin.
    return {w, QFontMetrics(font()).height() + 8};
}

void ctrl_PullDownMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backColor_);
    for (int n = 1; n <= itemCount(); ++n) {
        const QRect r = itemRect(n);
        // A pressed caption gets the darker shade (alpha 70) even while hovered; a caption that is
        // only hovered gets alpha 35.
        if (n == pressed_ || n == hover_) {
            QColor shade = foreColor_;
            shade.setAlpha(n == pressed_ ? 70 : 35);
            p.fillRect(r.adjusted(1, 1, -1, -1), shade);
        }
        p.setPen(foreColor_);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, items_[n - 1]);
    }
    if (border_) {
        QColor line = foreColor_;
        line.setAlpha(110);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ctrl_PullDownMenu::mouseMoveEvent(QMouseEvent* event) {
    const int n = itemAt(event->position().toPoint());
    if (n != hover_) {
        hover_ = n;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ctrl_PullDownMenu::mousePressEvent(QMouseEvent* event) {
    // Other buttons are ignored so the press goes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = itemAt(event->position().toPoint());
    if (pressed_ == 0) {
        // Off the captions the bar is background: let the window have the press.
        event->ignore();
        return;
    }
    update();
}

void ctrl_PullDownMenu::mouseReleaseEvent(QMouseEvent* event) {
    const int n = itemAt(event->position().toPoint());
    const int pressed = pressed_;
    pressed_ = 0;
    update();
    // A click counts only when the release lands on the caption that was pressed. Releasing
    // anywhere else cancels it.
    if (pressed != 0 && n == pressed) emit itemClicked(n);
}

void ctrl_PullDownMenu::leaveEvent(QEvent* event) {
    // Clearing hover on leave keeps a caption from staying highlighted after the pointer has left
    // the bar.
    hover_ = 0;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace pelmo::ui
