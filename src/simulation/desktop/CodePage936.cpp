#include "simulation/desktop/CodePage936.h"

#include <cstddef>

namespace pelmo::sim {
namespace {

// Bytes of the UTF-8 sequence starting with this byte; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

CodePage936::Converter CodePage936::open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    return Converter(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

CodePage936::CodePage936() : to_(open("CP936", "UTF-8")), back_(open("UTF-8", "CP936")) {}

// The one character through GBK and back; false when GBK lacks it.
bool CodePage936::roundTrip(std::string_view ch, std::string& out) {
    if (!to_ || !back_) return false;
    char gbk[8];
    char* in = const_cast<char*>(ch.data());
    std::size_t inLeft = ch.size();
    char* gbkEnd = gbk;
    std::size_t gbkLeft = sizeof gbk;
    iconv(to_.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(to_.get(), &in, &inLeft, &gbkEnd, &gbkLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
        return false;
    }
    char utf8[8];
    char* gbkIn = gbk;
    std::size_t gbkBytes = static_cast<std::size_t>(gbkEnd - gbk);
    char* utf8End = utf8;
    std::size_t utf8Left = sizeof utf8;
    iconv(back_.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(back_.get(), &gbkIn, &gbkBytes, &utf8End, &utf8Left) == static_cast<std::size_t>(-1))
        return false;
    out.append(utf8, utf8End);
    return true;
}

std::string CodePage936::shown(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t n = sequenceLength(lead);
        if (n == 0 || i + n > utf8.size()) n = 1;
        const std::string_view ch = utf8.substr(i, n);
        if (lead < 0x80) {
            out += ch;
        } else if (!roundTrip(ch, out)) {
            // A character past U+FFFF is two UTF-16 units, and each shows as "?".
            out += n == 4 ? "??" : "?";
        }
        i += n;
    }
    return out;
}

}  // namespace pelmo::sim
