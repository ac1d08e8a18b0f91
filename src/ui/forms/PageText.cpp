/*
 * Turns HTML into plain text in one left-to-right scan. Ordinary characters are copied and
 * entities go through decodeEntity. Comments are skipped. Each tag is dropped after deciding
 * whether it adds a line break or opens a script, style or head block whose contents are skipped.
 */
#include "ui/forms/PageText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/Text.h"

namespace pelmo::forms {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A character reference to NUL reads as U+FFFD, as browsers read it.
void appendUtf8(std::string& out, std::uint32_t cp) {
    platform::text::appendUtf8(out, cp == 0 ? U'\uFFFD' : static_cast<char32_t>(cp));
}

// Decodes the entity at text[0] == '&'; returns how much it took (0: not one).
std::size_t decodeEntity(std::string_view text, std::string& out) {
    // The semicolon must lie within ten characters of the '&'. "&amp;" (semicolon at 4) is taken,
    // while a '&' with no nearby ';' stays text.
    const auto semi = text.find(';');
    if (semi == std::string_view::npos || semi > 10) return 0;
    const std::string_view name = text.substr(1, semi - 1);
    if (!name.empty() && name[0] == '#') {
        std::uint32_t cp = 0;
        // "&#x41;" reads hex digits "41" and "&#65;" reads decimal; both give 'A'. "&#65a;" fails
        // the check that every digit was consumed and is left as text, as is a value too large for
        // 32 bits.
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
        appendUtf8(out, cp);
        return semi + 1;
    }
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 6> kNamed{
        {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}}};
    for (const auto& [n, cp] : kNamed) {
        if (name == n) {
            // A non-breaking space comes out as a plain space, not U+00A0.
            appendUtf8(out, cp == 0xA0 ? ' ' : cp);
            return semi + 1;
        }
    }
    return 0;
}

// Names must already be lower case. Tags outside this list, apart from title, add nothing to the
// text.
bool isBlock(std::string_view tag) {
    static constexpr std::array<std::string_view, 14> kBlocks{
        "br", "p", "div", "tr", "li", "h1", "h2", "h3", "h4", "h5", "h6", "table", "pre", "body"};
    return std::find(kBlocks.begin(), kBlocks.end(), tag) != kBlocks.end();
}

}  // namespace

std::string PageText(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '&') {
            if (const auto used = decodeEntity(html.substr(i), out)) {
                i += used;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (c != '<') {
            out += c;
            ++i;
            continue;
        }
        // An unclosed comment swallows the rest of the page.
        if (html.substr(i, 4) == "<!--") {
            const auto end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const std::size_t open = i;
        const auto close = html.find('>', i);
        if (close == std::string_view::npos) {  // a lone "<" is text
            out += html.substr(i);
            break;
        }
        std::string_view tag = html.substr(i + 1, close - i - 1);
        const bool endTag = !tag.empty() && tag[0] == '/';
        if (endTag) tag.remove_prefix(1);
        // The name ends at a blank or slash, so "<br/>" and "<BR clear=all>" both give "br".
        const auto nameEnd = tag.find_first_of(" \t\r\n/");
        const std::string name = lower(tag.substr(0, nameEnd));
        i = close + 1;
        // In text such as "a < b > c" or "<3>", only the '<' is emitted. Scanning resumes just
        // after it, so what follows is read again as text.
        if (name.empty() ||
            !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '!')) {
            out += '<';  // not a tag after all
            i = open + 1;
            continue;
        }
        // Skipping lands on the closing tag's '<', which the next pass drops as an end tag.
        // Without a closing tag, the rest of the page is dropped.
        if (!endTag && (name == "script" || name == "style" || name == "head")) {
            const auto end = lower(html.substr(i)).find("</" + name);
            if (end == std::string::npos) break;
            i += end;
            continue;
        }
        // Both start and end tags of a block add a break, so "<p>x</p>" gives "\nx\n".
        if (isBlock(name) || name == "title") out += '\n';
    }
    return out;
}

}  // namespace pelmo::forms
