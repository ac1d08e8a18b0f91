// The version service's answer as anyone on the network path may send it: parsed
// with gumbo and judged, and the judging of a rendered text on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/forms/VersionCompare.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool isStatusLine(const std::string& line) {
    return line == "当前已经是最新版本。" ||
           (line.starts_with("发现新版本") && line.ends_with(",请及时更新！"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelmo::forms;
    constexpr OwnVersion own{1, 0, 5};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto line = JudgeVersionAnswer(input, own)) check(isStatusLine(*line));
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
