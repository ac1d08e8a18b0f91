// What outside input costs at its worst: the version service's answer read through
// the parser (hostile markup, 64 KB and 1 MB: only the first 16 KB are read;
// formatting left open and closed by every other tag, 8 KB to 1 MB, with the bytes
// allocated per answer), a page nested 100,000 deep, and a GIF that claims a screen
// and a picture of 4096 x 4096.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html/HtmlPage.h"
#include "ui/forms/GifPicture.h"
#include "ui/forms/VersionCompare.h"

namespace {

const char* const kUnits[] = {"< ", "<script>x</script>", "&a", "<div>", "<div><b>"};

std::string hostileAnswer(const char* unit, std::size_t size) {
    std::string page = "<p>ver:1.0.6</p>";
    while (page.size() < size) page += unit;
    return page + ">;";
}

void BM_HostileVersionAnswer(benchmark::State& state) {
    const char* unit = kUnits[state.range(0)];
    const std::string page = hostileAnswer(unit, static_cast<std::size_t>(state.range(1)));
    state.SetLabel(unit);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelmo::forms::JudgeVersionAnswer(page, {1, 0, 5}));
    }
}
BENCHMARK(BM_HostileVersionAnswer)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {64 << 10, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

// The answer that took 5.5 GB at 64 KB: "<b id=N><p>x" after the version.
void BM_MisnestedVersionAnswer(benchmark::State& state) {
    std::string page = "<p>ver:1.0.6</p>";
    for (int n = 0; page.size() < static_cast<std::size_t>(state.range(0)); ++n)
        page += "<b id=" + std::to_string(n) + "><p>x";
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelmo::forms::JudgeVersionAnswer(page, {1, 0, 5}));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_MisnestedVersionAnswer)
    ->Arg(8 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_DeeplyNestedPage(benchmark::State& state) {
    std::string html;
    for (int i = 0; i < 100000; ++i) html += "<span id=\"x\">";
    html += "deep";
    for (auto _ : state) {
        auto page = pelmo::html::HtmlPage::fromString(html);
        benchmark::DoNotOptimize(page->text());
    }
}
BENCHMARK(BM_DeeplyNestedPage)->Unit(benchmark::kMillisecond);

void BM_GifClaimingAHugeScreen(benchmark::State& state) {
    // One pixel on a screen and in a picture of 4096 x 4096, 43 bytes in all.
    const std::vector<std::uint8_t> gif = {
        'G',  'I', 'F', '8',  '9',  'a',  0, 0x10, 0, 0x10, 0x80, 0, 0,    0xFF, 0xFF,
        0xFF, 0,   0,   0,    0x21, 0xF9, 4, 1,    0, 0,    0,    0, 0x2C, 0,    0,
        0,    0,   0,   0x10, 0,    0x10, 0, 2,    2, 0x44, 0x01, 0, 0x3B};
    for (auto _ : state) benchmark::DoNotOptimize(pelmo::forms::decodeGif(gif));
}
BENCHMARK(BM_GifClaimingAHugeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
