#pragma once

#include <string_view>

namespace pelmo::forms {

// The Windows code page a reply is written in, by the charset that the
// Content-Type header names or, failing that, the page's first 2 KB name
// ("charset=..."): 65001 for UTF-8, 936 for GBK/GB2312/GB18030, 950 for Big5,
// 1252 for Latin-1; 0 when neither names one the program knows (the system's
// ANSI code page then serves).
unsigned AnswerCodePage(std::string_view contentType, std::string_view body);

}  // namespace pelmo::forms
