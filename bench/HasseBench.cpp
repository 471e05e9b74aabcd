// Speed of the level build on the largest 32-bit N, and of a whole display
// press (build, frame, layout, painting) into a window-sized image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/PictureMap.h"
#include "lattice/DivisorLevels.h"
#include "vcl/QtCanvas.h"
#include "vcl/SysUtils.h"

namespace {

void BM_BuildLevels(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(hasse::BuildLevels(N));
}
BENCHMARK(BM_BuildLevels)
    ->ArgName("N")
    ->Arg(1073741824)
    ->Arg(2147483647)
    ->Arg(2095133040)
    ->Arg(1745944200)
    ->Unit(benchmark::kMicrosecond);

void BM_PressDisplay(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const auto N = static_cast<std::int32_t>(state.range(1));
    QImage image = vcl::MakeImage(617, 639);
    vcl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        const std::int32_t n = vcl::StrToInt(std::to_string(N));
        const hasse::DivisorLevels levels = hasse::BuildLevels(n);
        hasse::DrawDisplay(canvas, display, levels, n, 617, 639, vcl::clRed);
        canvas.Flush();
    }
}
BENCHMARK(BM_PressDisplay)
    ->ArgNames({"display", "N"})
    ->Args({1, 1745944200})
    ->Args({2, 1745944200})
    ->Args({1, 210})
    ->Args({2, 210})
    ->Args({4, 9261000})  // four primes, each cubed: 256 labels, 768 lines
    ->Args({6, 9261000})
    ->Unit(benchmark::kMillisecond);

// What the window does on a click: the whole display drawn again through the
// highlight canvas, with the map rebuilt from the same pass.
void BM_HighlightRedraw(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const std::int32_t N = 1745944200;
    const hasse::DivisorLevels levels = hasse::BuildLevels(N);
    QImage image = vcl::MakeImage(617, 639);
    vcl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        hasse::TMapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, display, levels, N, 617, 639, vcl::clRed, {2520, 0});
        benchmark::DoNotOptimize(mapper.TakeMap());
        canvas.Flush();
    }
}
BENCHMARK(BM_HighlightRedraw)->ArgName("display")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A zoomed press at zoom 4: the picture of four times the sides drawn anew
// (the frame covers all of it), with its map.
void BM_ZoomedRedraw(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const int zoom = static_cast<int>(state.range(1));
    const std::int32_t N = 1745944200;
    const hasse::DivisorLevels levels = hasse::BuildLevels(N);
    QImage image = vcl::MakeImage(617 * zoom, 639 * zoom);
    vcl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        hasse::TMapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, display, levels, N, 617 * zoom, 639 * zoom, vcl::clRed, {});
        benchmark::DoNotOptimize(mapper.TakeMap());
        canvas.Flush();
    }
}
BENCHMARK(BM_ZoomedRedraw)->ArgNames({"display", "zoom"})->Args({1, 4})->Args({2, 4})->Unit(benchmark::kMillisecond);

// Hover: the label under the pointer looked up in the map of the heaviest picture.
void BM_LabelAt(benchmark::State& state) {
    const std::int32_t N = 1745944200;
    vcl::TQtCanvas measure;
    const hasse::TPictureMap map = hasse::MapDisplay(1, hasse::BuildLevels(N), N, 617, 639, vcl::clRed, measure);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.LabelAt(x, 300));
        x = (x + 7) % 617;
    }
}
BENCHMARK(BM_LabelAt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
