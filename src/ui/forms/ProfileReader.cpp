/*
 * Reads INI values. profileString walks the text line by line, tracking whether the current line
 * lies in the wanted section, and returns the value of the first matching key. The file variants
 * only read the bytes and pass them on.
 */
#include "ui/forms/ProfileReader.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/FileBytes.h"

namespace pelmo::forms {

namespace {

constexpr std::size_t kMaxValue = 254;  // a 255-character buffer with its NUL

std::string_view trimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string profileString(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    bool first = true;
    while (!text.empty()) {
        // Lines end at '\n'. A '\r' before it is removed by trimBlanks, so CRLF files read the
        // same.
        const auto end = text.find('\n');
        std::string_view view = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The byte-order mark is looked for on the first line only.
        if (first && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);  // UTF-8 mark
        first = false;
        view = trimBlanks(view);
        if (view.empty() || view.front() == ';') continue;
        // Every header resets inSection, and a header without ']' leaves the section. A later
        // header with the same name enters it again, so keys are searched in every such section in
        // file order.
        if (view.front() == '[') {
            const auto close = view.find(']');
            inSection = close != std::string_view::npos &&
                        sameNoCase(trimBlanks(view.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        const auto eq = view.find('=');
        if (eq == std::string_view::npos) continue;
        if (!sameNoCase(trimBlanks(view.substr(0, eq)), key)) continue;
        std::string_view value = trimBlanks(view.substr(eq + 1));
        // Quotes are dropped only when both ends carry the same one: "a" in double quotes gives a,
        // while a double quote paired with a single quote stays as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // The cut comes after the quotes are dropped, so a 300-character value comes back as its
        // first 254 characters.
        return std::string(value.substr(0, kMaxValue));
    }
    return {};
}

std::string profileText(const std::filesystem::path& file) {
    // A failed read becomes empty text, for which profileString returns "".
    return platform::readFileBytes(file).value_or(std::string());
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key) {
    return profileString(profileText(file), section, key);
}

}  // namespace pelmo::forms
