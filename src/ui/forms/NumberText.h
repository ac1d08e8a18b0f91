#pragma once

// Numbers written in settings files: a decimal number (blanks before it, a sign, a
// fraction and an exponent allowed) or "&H" followed by hexadecimal digits. Reading
// stops at the first character that does not belong; text with no number is 0.

#include <cstdint>
#include <string_view>

namespace pelmo::forms {

// The number at the start of the text; 0 when there is none. Hexadecimal digits
// beyond 32 bits are dropped from the left, and 8-digit values read as a signed
// 32-bit number ("&HFFFFFFFF" is -1). Never throws.
double readNumber(std::string_view text);

// Rounded to the nearest integer (halves to even); 0 when outside the type's range.
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);

}  // namespace pelmo::forms
