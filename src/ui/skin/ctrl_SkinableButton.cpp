/*
 * Draws a push button whose face comes from a vertical strip of four looks in the skin image, or
 * from a bevelled fallback when no image is loaded. paintEvent picks the look from the enabled,
 * down and hover states. hover_ is set by enterEvent and mouseMoveEvent and cleared by leaveEvent
 * and Refresh, and each change redraws the button. The skin path is read only in LoadSkin, so
 * setSkinPath must come before it.
 */
#include "ui/skin/ctrl_SkinableButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/skin/ControlType.h"
#include "ui/skin/SkinImage.h"

namespace pelmo::ui {

namespace {
// Indices into the image strip, and kLooks is the number of equal slices. With a 96-pixel-high
// image, each look is 24 pixels high.
enum Look { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kLooks = 4 };
}

ctrl_SkinableButton::ctrl_SkinableButton(const QString& caption, QWidget* parent)
    : QAbstractButton(parent) {
    setControlType(this, "ctrl_SkinableButton");
    setText(caption);
    // Without tracking, mouseMoveEvent would arrive only while a button is held, so hover_ and
    // mouseMoved would miss plain moves.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ctrl_SkinableButton::setForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

void ctrl_SkinableButton::LoadSkin() {
    image_ = skinimage::load(skinPath_, "img_Buttons.bmp");
    update();
}

void ctrl_SkinableButton::Refresh() {
    hover_ = false;
    update();
}

QSize ctrl_SkinableButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The caption's width plus 24, and the font height plus 10 but at least 24. A 60-pixel caption
    // in a 16-pixel font gives 84 x 26.
    return {fm.horizontalAdvance(text()) + 24, std::max(24, fm.height() + 10)};
}

void ctrl_SkinableButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Disabled wins over pressed, and pressed wins over hover, so a disabled button never shows a
    // hover look.
    const int look = !isEnabled() ? kDisabled : isDown() ? kPressed : hover_ ? kHover : kNormal;
    const QPixmap face = skinimage::strip(image_, look, kLooks, Qt::Vertical);
    if (!face.isNull()) {
        // The corner is a third of the face's height, capped at 6. A 24-pixel face gives 6 and a
        // 12-pixel face gives 4.
        skinimage::drawNineSlice(p, rect(), face, std::min(6, face.height() / 3));
    } else {
        const QColor base = look == kPressed ? QColor(190, 190, 190)
                            : look == kHover ? QColor(236, 236, 236)
                                             : QColor(222, 222, 222);
        p.fillRect(rect(), base);
        // The light and dark edges swap when pressed, so the bevel looks sunk instead of raised.
        p.setPen(look == kPressed ? QColor(90, 90, 90) : QColor(255, 255, 255));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(look == kPressed ? QColor(255, 255, 255) : QColor(90, 90, 90));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    p.setPen(isEnabled() ? foreColor_ : QColor(128, 128, 128));
    // Moving the caption one pixel down and right when pressed goes with the sunk bevel.
    const QRect textRect = look == kPressed ? rect().translated(1, 1) : rect();
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void ctrl_SkinableButton::mouseMoveEvent(QMouseEvent* event) {
    if (!hover_) {
        hover_ = true;
        // repaint() draws at once, unlike update(), so the hover look is on screen before
        // mouseMoved is emitted.
        repaint();
    }
    emit mouseMoved();
    QAbstractButton::mouseMoveEvent(event);
    // Moves over the button are the button's own; the window under it must not
    // take them for moves over its background.
    event->accept();
}

void ctrl_SkinableButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ctrl_SkinableButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace pelmo::ui
