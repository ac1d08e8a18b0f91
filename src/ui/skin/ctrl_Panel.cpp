/*
 * Paints a panel as a fill of BackColor plus a frame. The frame comes from the loaded skin image,
 * or is a grey one-pixel rectangle when there is no image.
 */
#include "ui/skin/ctrl_Panel.h"

#include <QPainter>

#include "ui/skin/ControlType.h"
#include "ui/skin/SkinImage.h"

namespace pelmo::ui {

ctrl_Panel::ctrl_Panel(QWidget* parent) : QWidget(parent) { setControlType(this, "ctrl_Panel"); }

void ctrl_Panel::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void ctrl_Panel::DrawPanel() {
    image_ = skinimage::load(skinPath_, "img_Panel.bmp");
    update();
}

int ctrl_Panel::frameWidth() const {
    // The image is a 3x3 grid, so a third of its width is the frame: a 24-pixel-wide image gives
    // 8. Missing images and images narrower than 3 pixels give 1.
    if (!image_.isNull() && image_.width() >= 3) return image_.width() / 3;
    return 1;
}

void ctrl_Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backColor_);
    if (!image_.isNull()) {
        skinimage::drawNineSlice(p, rect(), image_, frameWidth(), false);
        return;
    }
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace pelmo::ui
