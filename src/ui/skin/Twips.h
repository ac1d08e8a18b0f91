#pragma once

// Twips (1/1440 inch) to pixels and back at a widget's logical DPI, the unit the
// windows' layouts and the menu's pop-up positions are given in.

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cmath>

namespace pelmo::ui {

inline constexpr int kTwipsPerInch = 1440;

// Pixels for a length in twips at the widget's logical DPI (rounded).
inline int twipsToPx(int twips, const QWidget* widget) {
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch));
}

// Twips for a length in pixels at the widget's logical DPI (rounded).
inline int pxToTwips(int px, const QWidget* widget) {
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return static_cast<int>(std::lround(static_cast<double>(px) * kTwipsPerInch / dpi));
}

inline QRect twipsRect(int left, int top, int width, int height, const QWidget* widget) {
    return {twipsToPx(left, widget), twipsToPx(top, widget), twipsToPx(width, widget),
            twipsToPx(height, widget)};
}

inline QPoint twipsPoint(int x, int y, const QWidget* widget) {
    return {twipsToPx(x, widget), twipsToPx(y, widget)};
}

}  // namespace pelmo::ui
