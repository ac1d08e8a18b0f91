#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace pelmo::sim {

// Texts as Windows with code page 936 (GBK) shows them where they go through the
// ANSI code page, as a window title read with GetWindowTextA: each UTF-16 unit of a
// character GBK lacks becomes "?", as does each byte that is not UTF-8.
class CodePage936 {
  public:
    CodePage936();
    std::string shown(std::string_view utf8);

  private:
    struct Close {
        void operator()(iconv_t cd) const { iconv_close(cd); }
    };
    using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, Close>;
    static Converter open(const char* to, const char* from);
    bool roundTrip(std::string_view ch, std::string& out);

    Converter to_;
    Converter back_;
};

}  // namespace pelmo::sim
