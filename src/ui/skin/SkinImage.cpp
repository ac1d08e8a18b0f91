/*
 * Loads skin images and draws them stretched into rectangles. load reads a file from the skin
 * folder and makes a BMP's magenta key pixels transparent. strip cuts one of several equal frames
 * out of an image. drawNineSlice and drawThreeSlice fit an image to a target while keeping its
 * borders unscaled. Null images return a null pixmap or draw nothing, so callers can fall back to
 * plain drawing.
 */
#include "ui/skin/SkinImage.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace pelmo::ui::skinimage {

QPixmap load(const QString& folder, const QString& fileName) {
    const QString path = QDir(folder).filePath(fileName);
    if (!QFileInfo::exists(path)) return {};
    QImage image(path);
    if (image.isNull()) return {};
    // The extension is matched case-insensitively, and only BMPs get colour keying; other formats
    // keep their own alpha.
    if (fileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        // Converting to ARGB32 makes each scan line an array of QRgb. The loop then compares only
        // the RGB bits and writes 0, which is fully transparent black.
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = qRgb(255, 0, 255);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
            }
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap strip(const QPixmap& image, int index, int count, Qt::Orientation stacking) {
    // Strip size comes from integer division, and leftover pixels are dropped. A 100-pixel-high
    // image with count 3 gives 33-pixel strips at y 0, 33 and 66, and its last row is never used.
    if (image.isNull() || count <= 0 || index < 0 || index >= count) return {};
    if (stacking == Qt::Vertical) {
        const int h = image.height() / count;
        if (h <= 0) return {};
        return image.copy(0, index * h, image.width(), h);
    }
    const int w = image.width() / count;
    if (w <= 0) return {};
    return image.copy(index * w, 0, w, image.height());
}

void drawNineSlice(QPainter& painter, const QRect& target, const QPixmap& image, int corner,
                   bool drawCentre) {
    if (image.isNull() || target.isEmpty()) return;
    const int iw = image.width();
    const int ih = image.height();
    // Corners never take more than half of the image or of the target.
    const int c =
        std::max(0, std::min({corner, iw / 2, ih / 2, target.width() / 2, target.height() / 2}));
    const int l = target.left();
    const int t = target.top();
    const int w = target.width();
    const int h = target.height();
    const int mw = iw - 2 * c;  // middle of the image
    const int mh = ih - 2 * c;
    const int tw = w - 2 * c;  // middle of the target
    const int th = h - 2 * c;
    if (c > 0) {
        painter.drawPixmap(QRect(l, t, c, c), image, QRect(0, 0, c, c));
        painter.drawPixmap(QRect(l + w - c, t, c, c), image, QRect(iw - c, 0, c, c));
        painter.drawPixmap(QRect(l, t + h - c, c, c), image, QRect(0, ih - c, c, c));
        painter.drawPixmap(QRect(l + w - c, t + h - c, c, c), image, QRect(iw - c, ih - c, c, c));
    }
    // The edges along a side are drawn only when both the image and the target have a middle
    // there. For an image exactly 2c wide, only the corners are drawn along the top and bottom.
    if (mw > 0 && tw > 0 && c > 0) {
        painter.drawPixmap(QRect(l + c, t, tw, c), image, QRect(c, 0, mw, c));
        painter.drawPixmap(QRect(l + c, t + h - c, tw, c), image, QRect(c, ih - c, mw, c));
    }
    if (mh > 0 && th > 0 && c > 0) {
        painter.drawPixmap(QRect(l, t + c, c, th), image, QRect(0, c, c, mh));
        painter.drawPixmap(QRect(l + w - c, t + c, c, th), image, QRect(iw - c, c, c, mh));
    }
    // ctrl_Panel passes drawCentre false, so its fill colour shows through the middle.
    if (drawCentre && mw > 0 && mh > 0 && tw > 0 && th > 0) {
        painter.drawPixmap(QRect(l + c, t + c, tw, th), image, QRect(c, c, mw, mh));
    }
}

void drawThreeSlice(QPainter& painter, const QRect& target, const QPixmap& left,
                    const QPixmap& centre, const QPixmap& right) {
    if (centre.isNull() || target.isEmpty()) return;
    // The left piece takes at most half the target, the right at most what the left leaves, and
    // the centre gets the rest. A 100-wide target with pieces 60 and 30 wide gives lw 50, rw 30
    // and cw 20.
    const int lw = left.isNull() ? 0 : std::min(left.width(), target.width() / 2);
    const int rw = right.isNull() ? 0 : std::min(right.width(), target.width() - lw);
    const int cw = target.width() - lw - rw;
    if (cw > 0) {
        painter.drawPixmap(QRect(target.left() + lw, target.top(), cw, target.height()), centre,
                           centre.rect());
    }
    // Pieces that are cut down keep their outer side: the left its leftmost lw columns, the right
    // its rightmost rw columns.
    if (lw > 0) {
        painter.drawPixmap(QRect(target.left(), target.top(), lw, target.height()), left,
                           QRect(0, 0, lw, left.height()));
    }
    if (rw > 0) {
        painter.drawPixmap(QRect(target.right() + 1 - rw, target.top(), rw, target.height()), right,
                           QRect(right.width() - rw, 0, rw, right.height()));
    }
}

}  // namespace pelmo::ui::skinimage
