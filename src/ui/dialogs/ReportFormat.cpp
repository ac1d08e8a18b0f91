/*
 * Formats report numbers: seconds as locale-formatted hours with two decimals, and counts as plain
 * integers.
 */
#include "ui/dialogs/ReportFormat.h"

namespace pelmo::ui {

QString ReportHours(std::int32_t seconds, const QLocale& locale) {
    // Divides in double so fractions survive: 5400 / 3600.0 = 1.5, shown as "1.50".
    return locale.toString(static_cast<double>(seconds) / 3600.0, 'f', 2);
}

QString ReportCount(std::int32_t count) { return QString::number(count); }

}  // namespace pelmo::ui
