#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pelmo::sim {

// Texts as Windows with code page 936 (GBK) shows them where they go through the
// ANSI code page, as a window title read with GetWindowTextA: each UTF-16 unit of a
// character GBK lacks becomes "?". On Windows the system converts; elsewhere iconv's
// CP936 does, and a byte that is not UTF-8 becomes "?" too.
class CodePage936 {
  public:
    CodePage936();
    ~CodePage936();
    CodePage936(const CodePage936&) = delete;
    CodePage936& operator=(const CodePage936&) = delete;

    std::string shown(std::string_view utf8);

  private:
    struct Converters;
    std::unique_ptr<Converters> converters_;
};

}  // namespace pelmo::sim
