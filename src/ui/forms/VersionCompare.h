#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmo::forms {

struct OwnVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

struct VersionVerdict {
    bool newer = false;
    std::string version;  // V: the numbers and dots after "ver:"
};

// A version component as a 16-bit signed number; blanks and line breaks around it
// are allowed. nullopt when empty, not a decimal number or out of range.
std::optional<std::int16_t> VersionComponent(std::string_view text);

// The version V a text announces: what follows the first "ver:" on its line, up to
// the next ":", without blanks around it. Only numbers joined by dots ("1.0.6")
// count; nullopt for anything else, so an error page's "Server: nginx" announces
// nothing.
std::optional<std::string> AnnouncedVersion(std::string_view text);

// Judges a text holding "ver:" against the own version. Components beyond the
// third are ignored; a component the comparison needs that is missing or out of
// 16 bits makes the version count as newer. nullopt when the text announces no
// version (see AnnouncedVersion).
std::optional<VersionVerdict> EvaluateVersionText(std::string_view text, OwnVersion own);

// The status line for a verdict: "发现新版本" + V + ",请及时更新！" or "当前已经是最新版本。".
std::string VersionStatusLine(const VersionVerdict& verdict);

// Judges one text as the reply's page walk does with an element's text: "norecord"
// anywhere ends the walk with nothing to say (nullopt, stop); "ver:" gives the
// verdict's line, or nothing when the version is not one (nullopt, stop); any
// other text lets the walk go on.
struct TextJudgement {
    bool stop = false;
    std::optional<std::string> line;
};
TextJudgement JudgeVersionText(std::string_view text, OwnVersion own);

// The most of a reply page that is read and judged. The service answers with a few
// bytes. The parser's work grows with the square of some shapes of markup (nesting
// depth, a tag's attributes): cut here, an answer from someone on the network path
// costs it a fraction of a second at most.
inline constexpr std::size_t kVersionAnswerLimit = 16 * 1024;

// What the parser may spend copying formatting elements for one answer: the part
// of the page beyond what fits is not judged (see html::AffordablePrefix).
inline constexpr std::size_t kVersionAnswerCopyBudget = 4 * 1024 * 1024;

// Judges the service's reply page (markup, UTF-8): parsed as a browser would and
// judged on its rendered text, the text of the whole page, which holds the text of
// every element on it. Only the first kVersionAnswerLimit bytes count, and of them
// only as much as the parser can read within kVersionAnswerCopyBudget. nullopt
// when nothing is to be reported (no "ver:", "norecord", no proper version).
std::optional<std::string> JudgeVersionAnswer(std::string_view html, OwnVersion own);

}  // namespace pelmo::forms
