#include "platform/win32/AnsiText.h"

#include <windows.h>

namespace pelmo::win32 {
namespace {

std::wstring toWide(UINT codePage, std::string_view s) {
    if (s.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string fromWide(UINT codePage, std::wstring_view w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

}  // namespace

std::string ansiFromUtf8(std::string_view utf8) { return fromWide(CP_ACP, toWide(CP_UTF8, utf8)); }
std::string utf8FromAnsi(std::string_view ansi) { return fromWide(CP_UTF8, toWide(CP_ACP, ansi)); }
std::wstring wideFromUtf8(std::string_view utf8) { return toWide(CP_UTF8, utf8); }
std::string utf8FromWide(std::wstring_view wide) { return fromWide(CP_UTF8, wide); }

}  // namespace pelmo::win32
