/*
 * Decides from the version service's reply whether a newer version exists. JudgeVersionAnswer cuts
 * the reply down, parses it as a page and hands its text to JudgeVersionText. That function stops
 * on "norecord", lets text without "ver:" pass, and otherwise has EvaluateVersionText take the
 * announced version from AnnouncedVersion and compare its first three dotted parts with the own
 * version. VersionStatusLine turns the verdict into the line shown.
 */
#include "ui/forms/VersionCompare.h"

#include <charconv>
#include <vector>

#include "html/HtmlPage.h"
#include "html/MarkupCost.h"

namespace pelmo::forms {

namespace {

std::string_view trimSpace(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    // A text of blanks only gives an empty view.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Empty pieces are kept: "1..2" gives "1", "", "2", and a trailing separator gives an empty last
// piece.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto pos = s.find(sep, start);
        if (pos == std::string_view::npos) {
            pieces.push_back(s.substr(start));
            return pieces;
        }
        pieces.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

// -1, 0 or 1 for a component against the own number; nullopt when it cannot be
// compared, which counts as newer.
std::optional<int> compareComponent(const std::vector<std::string_view>& parts, std::size_t i,
                                    int own) {
    // A missing part, such as the third one of "1.0", returns nullopt, and the caller counts that
    // as newer.
    if (i >= parts.size()) return std::nullopt;
    const auto value = VersionComponent(parts[i]);
    if (!value) return std::nullopt;
    // Yields 1 when larger, -1 when smaller, 0 when equal.
    return (*value > own) - (*value < own);
}

}  // namespace

std::optional<std::int16_t> VersionComponent(std::string_view text) {
    text = trimSpace(text);
    // from_chars takes no leading '+', so one is dropped here; a '-' is still read as a negative
    // number.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int16_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over ("12a") fails, and so does a value beyond 32767, which from_chars reports as
    // out of range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> AnnouncedVersion(std::string_view text) {
    const auto at = text.find("ver:");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(at + 4);
    // Ends at the first ':' or line break, so "ver:1.0.6:x" gives " 1.0.6" before trimming.
    rest = rest.substr(0, rest.find_first_of(":\r\n"));
    rest = trimSpace(rest);
    // Numbers joined by single dots: no sign, no blank, no empty part.
    bool digitBefore = false;
    // "1.0.6" passes; "1..0" fails at the second dot and ".1" at the first, since a dot needs a
    // digit before it.
    for (char c : rest) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return std::nullopt;
        }
    }
    // Rejects an empty version and one ending in a dot, such as "1.".
    if (!digitBefore) return std::nullopt;
    return std::string(rest);
}

std::optional<VersionVerdict> EvaluateVersionText(std::string_view text, OwnVersion own) {
    auto announced = AnnouncedVersion(text);
    if (!announced) return std::nullopt;
    VersionVerdict verdict;
    verdict.version = std::move(*announced);
    const auto parts = split(verdict.version, '.');
    const int owns[] = {own.major, own.minor, own.revision};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto order = compareComponent(parts, i, owns[i]);
        if (!order || *order > 0) {
            verdict.newer = true;
            return verdict;
        }
        if (*order < 0) return verdict;
    }
    return verdict;  // equal in all three: the own version is the latest
}

std::string VersionStatusLine(const VersionVerdict& verdict) {
    if (verdict.newer) return "发现新版本" + verdict.version + ",请及时更新！";
    return "当前已经是最新版本。";
}

TextJudgement JudgeVersionText(std::string_view text, OwnVersion own) {
    // Checked first, so "norecord" wins even when the text also holds "ver:".
    if (text.find("norecord") != std::string_view::npos) return {true, std::nullopt};
    if (text.find("ver:") == std::string_view::npos) return {false, std::nullopt};
    const auto verdict = EvaluateVersionText(text, own);
    // "ver:" is there but gives no proper version: the walk stops with nothing to say.
    if (!verdict) return {true, std::nullopt};
    return {true, VersionStatusLine(*verdict)};
}

std::optional<std::string> JudgeVersionAnswer(std::string_view html, OwnVersion own) {
    // First the fixed byte limit, then only the prefix the parser can read within the copy budget.
    html = html.substr(0, kVersionAnswerLimit);
    html = html.substr(0, html::AffordablePrefix(html, kVersionAnswerCopyBudget));
    const auto page = html::HtmlPage::fromString(html);
    return JudgeVersionText(page->text(), own).line;
}

}  // namespace pelmo::forms
