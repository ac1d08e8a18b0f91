/*
 * Draws a tool strip in vector shapes scaled to the widget's height. It paints a shaded rounded
 * bar, then a speaker, a counter showing 0, optionally a headset figure, and a ringed phone icon,
 * from left to right. A running x advances past each icon, so the phone moves right when the
 * service button is drawn.
 */
#include "ui/dialogs/ToolStripPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace pelmo::ui {

ToolStripPicture::ToolStripPicture(bool withServiceButton, QWidget* parent)
    : QWidget(parent), withServiceButton_(withServiceButton) {}

void ToolStripPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on pixel centres, so it draws sharp and
    // inside the widget.
    const QRectF strip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient shade(strip.topLeft(), strip.bottomLeft());
    shade.setColorAt(0, QColor(250, 251, 253));
    shade.setColorAt(1, QColor(205, 216, 232));
    p.setPen(QColor(140, 160, 190));
    p.setBrush(shade);
    p.drawRoundedRect(strip, 3, 3);

    const qreal h = strip.height();
    // Icon size and top come from the height: at 40 px high, icons are 24.8 px tall and start 7.6
    // px below the top.
    const qreal icon = h * 0.62;
    const qreal top = strip.top() + (h - icon) / 2;
    // The first icon starts a quarter of the height in, which is 10 px at that height.
    qreal x = strip.left() + h * 0.25;

    // Sound: a speaker with two waves.
    p.setPen(QPen(QColor(60, 80, 110), 1.2));
    p.setBrush(QColor(90, 110, 140));
    QPainterPath speaker;
    speaker.moveTo(x, top + icon * 0.35);
    speaker.lineTo(x + icon * 0.3, top + icon * 0.35);
    speaker.lineTo(x + icon * 0.6, top + icon * 0.1);
    speaker.lineTo(x + icon * 0.6, top + icon * 0.9);
    speaker.lineTo(x + icon * 0.3, top + icon * 0.65);
    speaker.lineTo(x, top + icon * 0.65);
    speaker.closeSubpath();
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    // Qt takes angles in sixteenths of a degree; this arc runs from -50 to +50 degrees around the
    // rightward direction.
    p.drawArc(QRectF(x + icon * 0.4, top + icon * 0.25, icon * 0.5, icon * 0.5), -50 * 16,
              100 * 16);
    x += icon * 1.25;

    // Unread counter.
    QFont font = p.font();
    // The digit is sized to 70% of the icon height in pixels, truncated to an int.
    font.setPixelSize(static_cast<int>(icon * 0.7));
    p.setFont(font);
    const QRectF counter(x, top, icon * 1.1, icon);
    p.setPen(QColor(200, 120, 0));
    p.setBrush(QColor(255, 236, 170));
    p.drawRoundedRect(counter, 3, 3);
    p.drawText(counter, Qt::AlignCenter, QStringLiteral("0"));
    // Moves past the counter box plus a gap of 0.3 icon.
    x += counter.width() + icon * 0.3;

    if (withServiceButton_) {
        // Customer service: a head with a headset.
        p.setPen(QPen(QColor(30, 110, 60), 1.2));
        p.setBrush(QColor(120, 200, 140));
        p.drawEllipse(QRectF(x + icon * 0.25, top, icon * 0.5, icon * 0.5));
        p.drawRoundedRect(QRectF(x + icon * 0.1, top + icon * 0.55, icon * 0.8, icon * 0.45), 2, 2);
        p.setBrush(Qt::NoBrush);
        // The headset band is the upper half of an ellipse: it starts at 0 and spans 180 degrees.
        p.drawArc(QRectF(x + icon * 0.15, top - icon * 0.05, icon * 0.7, icon * 0.6), 0, 180 * 16);
        x += icon * 1.3;
    }

    // The mobile-SMS icon, ringed: this is where the click lands.
    const QRectF phone(x + icon * 0.2, top, icon * 0.55, icon);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(70, 90, 120));
    p.drawRoundedRect(phone, 2, 2);
    p.setBrush(QColor(170, 220, 255));
    p.drawRect(phone.adjusted(icon * 0.08, icon * 0.12, -icon * 0.08, -icon * 0.4));
    p.setPen(QPen(QColor(220, 30, 30), 1.6));
    p.setBrush(Qt::NoBrush);
    // The ring's radius of 0.6 icon is larger than the phone's half-height of 0.5 icon, so it
    // encloses the phone.
    p.drawEllipse(phone.center(), icon * 0.6, icon * 0.6);
}

}  // namespace pelmo::ui
