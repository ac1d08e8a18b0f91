/*
 * Reproduces how a UTF-8 string looks after it passes through the GBK code page and back. On
 * Windows the whole text goes from UTF-8 to UTF-16, to code page 936 and back the same way, and
 * the system substitutes what it cannot map. Elsewhere each non-ASCII UTF-8 sequence is converted
 * on its own with the two iconv descriptors held in Converters. A sequence that fails in either
 * direction is replaced by question marks.
 */
#include "simulation/desktop/CodePage936.h"

#include <cstddef>
#include <type_traits>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace pelmo::sim {

#ifdef _WIN32

// Empty on Windows because the system functions need no state, so converters_ stays null.
struct CodePage936::Converters {};

CodePage936::CodePage936() = default;
CodePage936::~CodePage936() = default;

namespace {

constexpr UINT kGbk = 936;

// Two calls: the first, with a null buffer, asks for the length in UTF-16 units and the second
// fills the string. A failure returns an empty string.
std::wstring toWide(UINT codePage, std::string_view s) {
    if (s.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string fromWide(UINT codePage, const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

}  // namespace

std::string CodePage936::shown(std::string_view utf8) {
    // Read inside out: UTF-8 to UTF-16, to GBK, back to UTF-16, then back to UTF-8.
    return fromWide(CP_UTF8, toWide(kGbk, fromWide(kGbk, toWide(CP_UTF8, utf8))));
}

#else

namespace {

struct IconvClose {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

// A failed iconv_open returns (iconv_t)-1. It becomes a null Converter, which roundTrip treats as
// failure.
Converter open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    return Converter(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Bytes of the UTF-8 sequence starting with this byte; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    // These are the UTF-8 lead byte ranges. Continuation bytes 80 to BF, C0, C1 and F5 to FF never
    // start a sequence.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

struct CodePage936::Converters {
    Converter to = open("CP936", "UTF-8");
    Converter back = open("UTF-8", "CP936");

    // The one character through GBK and back; false when GBK lacks it.
    bool roundTrip(std::string_view ch, std::string& out) {
        if (!to || !back) return false;
        char gbk[8];
        char* in = const_cast<char*>(ch.data());
        std::size_t inLeft = ch.size();
        char* gbkEnd = gbk;
        std::size_t gbkLeft = sizeof gbk;
        // Resets the descriptor's shift state so an earlier failed character has no effect.
        iconv(to.get(), nullptr, nullptr, nullptr, nullptr);
        // The whole character must be consumed; a partial conversion counts as a character GBK
        // lacks.
        if (iconv(to.get(), &in, &inLeft, &gbkEnd, &gbkLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return false;
        }
        char utf8[8];
        char* gbkIn = gbk;
        std::size_t gbkBytes = static_cast<std::size_t>(gbkEnd - gbk);
        char* utf8End = utf8;
        std::size_t utf8Left = sizeof utf8;
        iconv(back.get(), nullptr, nullptr, nullptr, nullptr);
        if (iconv(back.get(), &gbkIn, &gbkBytes, &utf8End, &utf8Left) ==
            static_cast<std::size_t>(-1)) {
            return false;
        }
        out.append(utf8, utf8End);
        return true;
    }
};

CodePage936::CodePage936() : converters_(std::make_unique<Converters>()) {}
CodePage936::~CodePage936() = default;

std::string CodePage936::shown(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t n = sequenceLength(lead);
        // An invalid lead, or a sequence cut off by the end of the string, is taken as one byte.
        // That byte then fails roundTrip and shows as a single question mark.
        if (n == 0 || i + n > utf8.size()) n = 1;
        const std::string_view ch = utf8.substr(i, n);
        // ASCII is copied without going through iconv.
        if (lead < 0x80) {
            out += ch;
        } else if (!converters_->roundTrip(ch, out)) {
            // A character past U+FFFF is two UTF-16 units, and each shows as "?".
            out += n == 4 ? "??" : "?";
        }
        i += n;
    }
    return out;
}

#endif

}  // namespace pelmo::sim
