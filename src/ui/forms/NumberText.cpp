/*
 * Parses the start of a settings value into a double and narrows doubles to 16- or 32-bit
 * integers. readNumber skips leading blanks and spaces or tabs. It then either reads "&H"
 * hexadecimal through readHex, or measures the longest decimal prefix and converts it with
 * from_chars.
 */
#include "ui/forms/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace pelmo::forms {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits accumulate into 32 bits, so earlier digits shift out past the eighth. Any non-hex
// character ends reading, and no digits at all give 0. For example, "1FF" gives 511.
double readHex(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        int d;
        if (isDigit(c)) {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            break;
        }
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // The cast to int32 makes values with the top bit set negative, so 0xFFFFFFFE becomes -2.
    return static_cast<double>(static_cast<std::int32_t>(value));
}

double roundHalfEven(double v) { return std::nearbyint(v); }  // default mode: to even

// For int16, 2.5 rounds to 2 and -32768.4 to -32768, but 32767.6 rounds to 32768, which is out of
// range and gives 0. NaN and infinities also give 0.
template <typename T>
T toRange(double value) {
    if (!std::isfinite(value)) return 0;
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max())) {
        return 0;
    }
    return static_cast<T>(r);
}

}  // namespace

double readNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        return readHex(text.substr(2));
    }
    // The longest prefix that is a decimal number: sign, digits, fraction, exponent.
    std::size_t n = 0;
    if (n < text.size() && (text[n] == '+' || text[n] == '-')) ++n;
    std::size_t digits = 0;
    while (n < text.size() && isDigit(text[n])) ++n, ++digits;
    if (n < text.size() && text[n] == '.') {
        ++n;
        while (n < text.size() && isDigit(text[n])) ++n, ++digits;
    }
    // A sign or point with no digit, such as "-" or ".", is not a number.
    if (digits == 0) return 0;
    std::size_t end = n;
    // The exponent counts only with at least one digit after it, so "3e" or "3e+" stops before the
    // e and reads 3.
    if (n < text.size() && (text[n] == 'e' || text[n] == 'E')) {
        std::size_t e = n + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) ++e;
            end = e;
        }
    }
    // from_chars, unlike strtod, ignores the user's locale.
    std::string_view number = text.substr(0, end);
    // from_chars does not accept a leading plus, so it is dropped here. The text cannot be empty,
    // since at least one digit was seen.
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Too large or too small to hold is no usable number either.
    return result.ec == std::errc() ? value : 0;
}

std::int16_t toInt16(double value) { return toRange<std::int16_t>(value); }
std::int32_t toInt32(double value) { return toRange<std::int32_t>(value); }

}  // namespace pelmo::forms
