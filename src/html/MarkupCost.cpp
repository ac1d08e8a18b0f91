#include "html/MarkupCost.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace pelmo::html {

namespace {

// What one copy of an element costs the builder besides its attributes.
constexpr std::size_t kElementCost = 256;
// A formatting end tag (and a second <a> or <nobr>) runs the builder's adoption
// steps: at most eight rounds, each copying the formatting element and at most
// three others.
constexpr std::size_t kAdoptionCopies = 8 * 4;

constexpr std::array<std::string_view, 14> kFormatting = {
    "a",    "b", "big",   "code",   "em",     "font", "i",
    "nobr", "s", "small", "strike", "strong", "tt",   "u"};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The tag name that starts at `at` (just after "<" or "</"), in lower case, as the
// tokenizer ends it.
std::string tagNameAt(std::string_view text, std::size_t at) {
    std::string name;
    while (at < text.size() && !isSpace(text[at]) && text[at] != '/' && text[at] != '>' &&
           name.size() <= 6)
        name += lower(text[at++]);
    return name;
}

bool isFormatting(const std::string& name) {
    for (std::string_view f : kFormatting)
        if (name == f) return true;
    return false;
}

// Where the start tag whose name begins at `at` ends (one past its ">"), by the
// tokenizer's rules for attributes: a quoted value may hold ">". The end of the
// text when it does not end.
std::size_t tagEnd(std::string_view text, std::size_t at) {
    const std::size_t n = text.size();
    while (at < n && !isSpace(text[at]) && text[at] != '/' && text[at] != '>') ++at;
    for (;;) {
        while (at < n && (isSpace(text[at]) || text[at] == '/')) ++at;
        if (at >= n) return n;
        if (text[at] == '>') return at + 1;
        // An attribute's name: its first character whatever it is, then up to a
        // blank, "/", ">" or "=".
        ++at;
        while (at < n && !isSpace(text[at]) && text[at] != '/' && text[at] != '>' &&
               text[at] != '=')
            ++at;
        while (at < n && isSpace(text[at])) ++at;
        if (at >= n || text[at] != '=') continue;
        ++at;
        while (at < n && isSpace(text[at])) ++at;
        if (at >= n) return n;
        if (text[at] == '"' || text[at] == '\'') {
            const auto close = text.find(text[at], at + 1);
            if (close == std::string_view::npos) return n;
            at = close + 1;
        } else {
            while (at < n && !isSpace(text[at]) && text[at] != '>') ++at;
        }
    }
}

}  // namespace

std::size_t AffordablePrefix(std::string_view markup, std::size_t budget) {
    // The open formatting elements' weight: each counted once it is begun; and the
    // heaviest of them.
    std::size_t open = 0;
    std::size_t heaviest = 0;
    std::size_t spent = 0;
    // Formatting tags by their whole text: a fourth alike replaces the first.
    std::unordered_map<std::string_view, int> alike;
    std::size_t at = 0;
    while ((at = markup.find('<', at)) != std::string_view::npos) {
        const bool end = at + 1 < markup.size() && markup[at + 1] == '/';
        const std::size_t nameAt = at + (end ? 2 : 1);
        const bool named = nameAt < markup.size() && isLetter(markup[nameAt]);
        const std::string name = named ? tagNameAt(markup, nameAt) : std::string();
        const bool formatting = named && isFormatting(name);
        const bool adopts = formatting && (end || name == "a" || name == "nobr");
        spent += open + (adopts ? kAdoptionCopies * heaviest : 0);
        if (spent > budget) return at;
        if (formatting && !end) {
            const std::size_t close = tagEnd(markup, nameAt);
            const std::string_view tag = markup.substr(at, close - at);
            // The copies hold the attributes' names and values, decoded.
            if (++alike[tag] <= 3) {
                const std::size_t weight = kElementCost + 2 * tag.size();
                open += weight;
                heaviest = std::max(heaviest, weight);
            }
            // The weight alone may exceed what is left.
            if (open > budget) return at;
        }
        ++at;
    }
    return markup.size();
}

}  // namespace pelmo::html
