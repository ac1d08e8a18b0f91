#pragma once

// Loading the skin images and drawing them stretched. Every kit control goes
// through these, so a missing or unreadable image yields a null pixmap and the
// control draws its plain fallback instead.

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace pelmo::ui::skinimage {

// Loads folder/fileName. BMP pixels of pure magenta (255, 0, 255) become
// transparent. Returns a null pixmap when the file is missing or unreadable.
QPixmap load(const QString& folder, const QString& fileName);

// One of `count` equal strips of the image stacked top to bottom (vertical) or
// side by side; a null pixmap when the image is null or too small.
QPixmap strip(const QPixmap& image, int index, int count, Qt::Orientation stacking);

// Draws the image into target as a nine-slice: corners unscaled, edges stretched
// along their length, the centre stretched both ways unless drawCentre is false.
// `corner` is the size of the corner squares in the image. Does nothing for a null
// image.
void drawNineSlice(QPainter& painter, const QRect& target, const QPixmap& image, int corner,
                   bool drawCentre = true);

// Draws left and right pieces at their width and the centre stretched between
// them, all to the target's height. Does nothing for a null centre.
void drawThreeSlice(QPainter& painter, const QRect& target, const QPixmap& left,
                    const QPixmap& centre, const QPixmap& right);

}  // namespace pelmo::ui::skinimage
