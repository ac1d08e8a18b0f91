#pragma once

#include <cstdint>
#include <string>

namespace pelmo::forms {

// Seconds of monitoring as hours with exactly two decimals, rounded half away from
// zero, with the given decimal separator and no grouping: 5400 gives "1.50". Never
// fails.
std::string ReportHours(std::int32_t seconds, char decimalSeparator = '.');

// A count as a plain decimal integer, no grouping, no padding. Never fails.
std::string ReportCount(std::int32_t count);

}  // namespace pelmo::forms
