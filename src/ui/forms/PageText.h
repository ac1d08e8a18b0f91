#pragma once

#include <string>
#include <string_view>

namespace pelmo::forms {

// The text a browser shows for an HTML page, for judging a reply where no page
// parser is at hand: tags and comments dropped, the contents of script, style and
// head left out, block ends and <br> as line breaks, the common entities and
// numeric character references decoded (to UTF-8). Never fails; text that is not
// markup comes back as it is.
std::string PageText(std::string_view html);

}  // namespace pelmo::forms
