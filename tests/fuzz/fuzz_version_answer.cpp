// The version service's answer as anyone on the network path may send it: its
// Content-Type header (the input's first line) and body, the charset chosen from
// them, the body decoded by it (iconv here, as Windows converts there) and parsed
// with gumbo and judged, and the judging of a rendered text on its own.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/forms/AnswerCharset.h"
#include "ui/forms/VersionCompare.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool isStatusLine(const std::string& line) {
    return line == "当前已经是最新版本。" ||
           (line.starts_with("发现新版本") && line.ends_with(",请及时更新！"));
}

// The body as UTF-8 from the code page; bytes the code page lacks are skipped.
std::string decoded(std::string_view body, unsigned codePage) {
    const char* from = codePage == 936    ? "GB18030"
                       : codePage == 950  ? "BIG5"
                       : codePage == 1252 ? "CP1252"
                                          : "GBK";  // the ANSI code page of the owners
    iconv_t cd = iconv_open("UTF-8", from);
    check(cd != reinterpret_cast<iconv_t>(-1));
    std::string out(body.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(body.data());
    std::size_t inLeft = body.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)) break;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelmo::forms;
    constexpr OwnVersion own{1, 0, 5};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = input.find('\n');
    const std::string_view contentType =
        lineEnd == std::string_view::npos ? std::string_view() : input.substr(0, lineEnd);
    const std::string_view body =
        lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);
    const unsigned codePage = AnswerCodePage(contentType, body);
    check(codePage == 0 || codePage == 65001 || codePage == 936 || codePage == 950 ||
          codePage == 1252);
    const std::string text = codePage == 65001 ? std::string(body) : decoded(body, codePage);
    if (auto line = JudgeVersionAnswer(text, own)) check(isStatusLine(*line));

    const TextJudgement judged = JudgeVersionText(input, own);
    if (judged.line) {
        check(judged.stop && isStatusLine(*judged.line));
        check(input.find("ver:") != std::string_view::npos);
        check(input.find("norecord") == std::string_view::npos);
    }
    if (auto verdict = EvaluateVersionText(input, own)) {
        // Only numbers joined by dots are a version.
        check(!verdict->version.empty());
        check(verdict->version.find_first_not_of("0123456789.") == std::string::npos);
    }
    return 0;
}
