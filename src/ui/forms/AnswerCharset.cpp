/*
 * Finds a reply's code page: it takes the name after "charset=" from the header, falls back to the
 * body's start, and matches that name by substring.
 */
#include "ui/forms/AnswerCharset.h"

#include <string>

#include "platform/Text.h"

namespace pelmo::forms {

namespace {

unsigned codePageOf(const std::string& charset) {
    if (charset.find("utf-8") != std::string::npos || charset.find("utf8") != std::string::npos)
        return 65001;
    // "gb" matches gbk, gb2312 and gb18030 alike; UTF-8 is tested before it.
    if (charset.find("gb") != std::string::npos) return 936;
    if (charset.find("big5") != std::string::npos) return 950;
    if (charset.find("8859-1") != std::string::npos || charset.find("latin") != std::string::npos)
        return 1252;
    return 0;
}

// The name after the first "charset=", in quotes or not, up to what ends it.
std::string charsetIn(std::string_view text) {
    const std::string l = platform::text::toLower(text);
    const auto at = l.find("charset=");
    if (at == std::string::npos) return {};
    // Reads up to 20 characters after "charset=": `text/html; Charset="GBK"` gives `"gbk"`, which
    // becomes `gbk` once the quote is stripped and the name is cut.
    std::string name = l.substr(at + 8, 20);
    name.erase(0, name.find_first_not_of("\"' "));
    return name.substr(0, name.find_first_of(" ;>\"'/"));
}

}  // namespace

unsigned AnswerCodePage(std::string_view contentType, std::string_view body) {
    if (const unsigned cp = codePageOf(charsetIn(contentType))) return cp;
    return codePageOf(charsetIn(body.substr(0, 2048)));
}

}  // namespace pelmo::forms
