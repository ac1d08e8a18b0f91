#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace pelmo::ui {

// Seconds of monitoring as hours with exactly two decimals in the locale's number
// format (decimal separator, digit grouping, sign): 5400 gives "1.50". Never fails.
QString ReportHours(std::int32_t seconds, const QLocale& locale = QLocale());

// A count as a plain decimal integer, no grouping, no padding. Never fails.
QString ReportCount(std::int32_t count);

}  // namespace pelmo::ui
