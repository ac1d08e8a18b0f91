#include "ui/forms/ReportNumbers.h"

#include <cstdlib>

namespace pelmo::forms {

std::string ReportHours(std::int32_t seconds, char decimalSeparator) {
    // Hundredths of an hour in integers: 36 seconds each, halves away from zero.
    const std::int64_t s = seconds;
    const std::int64_t hundredths = (std::llabs(s) * 100 + 1800) / 3600;
    std::string text = s < 0 && hundredths != 0 ? "-" : "";
    text += std::to_string(hundredths / 100);
    text += decimalSeparator;
    const auto frac = hundredths % 100;
    if (frac < 10) text += '0';
    text += std::to_string(frac);
    return text;
}

std::string ReportCount(std::int32_t count) { return std::to_string(count); }

}  // namespace pelmo::forms
