#pragma once

#include <QFont>
#include <QString>

namespace pelmo::ui {

// "宋体" when it is installed, otherwise an installed font with Chinese glyphs
// (SimSun, Noto CJK, WenQuanYi, Droid Sans Fallback, or any that covers Simplified
// Chinese); the default family when there is none.
QString chineseFontFamily();

// A font of that family at the given point size.
QFont chineseFont(double pointSize);

}  // namespace pelmo::ui
