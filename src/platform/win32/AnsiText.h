#pragma once

#include <string>
#include <string_view>

// The one place where text changes encoding on Windows: the engine's UTF-8 against
// the system's ANSI code page (CP_ACP: GBK, code page 936, on Chinese systems) that
// the ANSI window calls speak, and against the UTF-16 of COM and the wide calls.
// Characters the target cannot hold become the code page's default character;
// nothing throws.
namespace pelmo::win32 {

std::string ansiFromUtf8(std::string_view utf8);
std::string utf8FromAnsi(std::string_view ansi);
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

}  // namespace pelmo::win32
