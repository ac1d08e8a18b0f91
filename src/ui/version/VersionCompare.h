#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/HtmlDocument.h"

namespace pelmo::ui {

struct OwnVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

struct VersionVerdict {
    bool newer = false;
    std::string version;  // V: the text after the first ":" up to the next one
};

// A version component as a 16-bit signed number; blanks and line breaks around it
// are allowed. nullopt when empty, not a decimal number or out of range.
std::optional<std::int16_t> VersionComponent(std::string_view text);

// Judges a text holding "ver:" against the own version. Components beyond the
// third are ignored; a component the comparison needs that is missing or does not
// convert makes the version count as newer. Never fails.
VersionVerdict EvaluateVersionText(std::string_view text, OwnVersion own);

// The status line for a verdict: "发现新版本" + V + ",请及时更新！" or "当前已经是最新版本。".
std::string VersionStatusLine(const VersionVerdict& verdict);

// Walks the reply page's elements in document order: an element whose text holds
// "norecord" ends the walk silently, the first one holding "ver:" is judged. nullopt
// when nothing is to be reported (no match, "norecord", or a page or element text
// that cannot be read).
std::optional<std::string> JudgeVersionPage(const platform::HtmlDocument& page, OwnVersion own);

}  // namespace pelmo::ui
