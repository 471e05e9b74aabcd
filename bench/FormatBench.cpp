// SPDX-License-Identifier: MIT
// One picture written into a file's bytes in-process, PNG beside SVG, by
// divisor count (240, 384, 768, 1536 and 1600 labels): the SVG should cost
// what it writes, as the PNG does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/Picture.h"
#include "formats/Formats.h"

namespace {

double Least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void BM_PictureFile(benchmark::State& state) {
    const auto format = state.range(0) == 0 ? hasse::PictureFormat::Png : hasse::PictureFormat::Svg;
    const hasse::Picture picture =
        hasse::PictureOf(static_cast<int>(state.range(1)), static_cast<std::int32_t>(state.range(2)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray file = hasse::PictureBytes(picture, format);
        bytes = file.size();
        benchmark::DoNotOptimize(file.constData());
    }
    // A label, not a counter: the CSV of scripts/bench takes only the counters of the first benchmark.
    state.SetLabel("file_KB=" + std::to_string(bytes / 1024));
}
BENCHMARK(BM_PictureFile)
    ->ArgNames({"svg", "display", "N"})
    // 240, 384, 768, 1536 and 1600 divisors; display 2 draws a box for each.
    ->ArgsProduct({{0, 1}, {2}, {720720, 5405400, 91891800, 1745944200, 2095133040}})
    ->Args({0, 1, 1745944200})
    ->Args({1, 1, 1745944200})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

}  // namespace
