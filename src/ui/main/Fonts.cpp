/*
 * Picks a font family that can show Chinese. It takes the first installed name from a fixed
 * preference list, compared without case. If none is installed, it takes the first family the font
 * database lists for Simplified Chinese, and last the application's default family. chineseFont
 * wraps that choice at a point size.
 */
#include "ui/main/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace pelmo::ui {

QString chineseFontFamily() {
    // The installed families are queried on every call, so each chineseFont call walks the list
    // again.
    const QStringList installed = QFontDatabase::families();
    static const char* const preferred[] = {"宋体",
                                            "SimSun",
                                            "NSimSun",
                                            "Noto Serif CJK SC",
                                            "Noto Sans CJK SC",
                                            "Source Han Sans SC",
                                            "WenQuanYi Micro Hei",
                                            "WenQuanYi Zen Hei",
                                            "AR PL UMing CN",
                                            "Droid Sans Fallback"};
    for (const char* family : preferred) {
        const QString name = QString::fromUtf8(family);
        if (installed.contains(name, Qt::CaseInsensitive)) return name;
    }
    // Reached only when no preferred name is installed; the database's own order decides which
    // family is used.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!chinese.isEmpty()) return chinese.front();
    return QGuiApplication::font().family();
}

QFont chineseFont(double pointSize) {
    QFont font(chineseFontFamily());
    font.setPointSizeF(pointSize);
    return font;
}

}  // namespace pelmo::ui
