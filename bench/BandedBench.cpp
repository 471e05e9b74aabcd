// SPDX-License-Identifier: MIT
// A large PNG painted whole against the same picture painted and encoded in
// bands, at a size either path may take (32 million pixels): what the size
// painted whole is chosen by, and what a band costs.
#include <benchmark/benchmark.h>

#include <string>

#include "diagram/Picture.h"
#include "formats/BandedPng.h"
#include "formats/Formats.h"
#include "formats/PngEncoder.h"

namespace {

void BM_LargePng(benchmark::State& state) {
    const bool banded = state.range(0) != 0;
    hasse::Picture picture = hasse::PictureOf(2, 1745944200, 4096, 8192);
    picture.screenColor = state.range(1) != 0 ? vcl::clRed : vcl::clNone;
    for (auto _ : state) {
        const QByteArray png =
            banded ? hasse::BandedPngBytes(picture, nullptr) : hasse::EncodePng(hasse::PictureImage(picture));
        benchmark::DoNotOptimize(png.constData());
        // A label, not a counter: the CSV of scripts/bench takes only the counters of the first benchmark.
        state.SetLabel("file_MB=" + std::to_string(png.size() >> 20));
    }
}
BENCHMARK(BM_LargePng)
    ->ArgNames({"banded", "background"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
