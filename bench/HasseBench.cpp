// Speed of the level build on the largest 32-bit N, of a whole display press
// (build, frame, layout, painting) into a window-sized image, of a redraw at
// four times the size, of the trace alone, and of hasse-render as a process
// next to Graphviz dot and the literal trial-division build.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LiteralBuild.h"
#include "ReferenceQtCanvas.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/PictureMap.h"
#include "lattice/DivisorLevels.h"
#include "vcl/QtCanvas.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

extern char** environ;

namespace {

// The machine is shared: the least of several repetitions is the figure that
// other jobs disturb least. scripts/bench reports it.
double Least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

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
    ->ComputeStatistics("min", Least)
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
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

// The same presses through plain QPainter calls, every label measured and
// shaped afresh: the painter canvas before it was made fast, as a yardstick
// that the machine's own speed of the day cannot move.
void BM_PressPlainPainter(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const auto N = static_cast<std::int32_t>(state.range(1));
    const int zoom = static_cast<int>(state.range(2));
    QImage image = vcl::MakeImage(617 * zoom, 639 * zoom);
    for (auto _ : state) {
        hasse::test_support::ReferenceQtCanvas canvas(image);
        const hasse::DivisorLevels levels = hasse::BuildLevels(N);
        hasse::DrawDisplay(canvas, display, levels, N, 617 * zoom, 639 * zoom, vcl::clRed);
    }
}
BENCHMARK(BM_PressPlainPainter)
    ->ArgNames({"display", "N", "zoom"})
    ->Args({1, 1745944200, 1})
    ->Args({2, 1745944200, 1})
    ->Args({2, 1745944200, 4})
    ->Args({6, 9261000, 1})
    ->ComputeStatistics("min", Least)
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
        hasse::MapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, display, levels, N, 617, 639, vcl::clRed, {2520, 0});
        benchmark::DoNotOptimize(mapper.TakeMap());
        canvas.Flush();
    }
}
BENCHMARK(BM_HighlightRedraw)
    ->ArgName("display")
    ->Arg(1)
    ->Arg(2)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

// A press in a window zoomed to 4: the picture of four times the sides
// (2468 x 2556) drawn anew, with its map, as the window draws it.
void BM_ZoomedRedraw(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const auto N = static_cast<std::int32_t>(state.range(1));
    const int W = 617 * 4, H = 639 * 4;
    const hasse::DivisorLevels levels = hasse::BuildLevels(N);
    QImage image = vcl::MakeImage(W, H);
    vcl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        hasse::MapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, display, levels, N, W, H, vcl::clRed, {});
        benchmark::DoNotOptimize(mapper.TakeMap());
        canvas.Flush();
    }
}
BENCHMARK(BM_ZoomedRedraw)
    ->ArgNames({"display", "N"})
    ->Args({1, 1745944200})
    ->Args({2, 1745944200})
    ->Args({4, 9261000})
    ->Args({6, 9261000})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

// Hover: the label under the pointer looked up in the map of the heaviest picture.
void BM_LabelAt(benchmark::State& state) {
    const std::int32_t N = 1745944200;
    vcl::TQtCanvas measure;
    const hasse::PictureMap map = hasse::MapDisplay(1, hasse::BuildLevels(N), N, 617, 639, vcl::clRed, measure);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.LabelAt(x, 300));
        x = (x + 7) % 617;
    }
}
BENCHMARK(BM_LabelAt)->ComputeStatistics("min", Least)->Unit(benchmark::kMicrosecond);
// The operations with real text extents and no picture, as --trace alone draws.
void BM_TraceAlone(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const auto N = static_cast<std::int32_t>(state.range(1));
    const hasse::DivisorLevels levels = hasse::BuildLevels(N);
    vcl::TQtCanvas measure;
    for (auto _ : state) {
        vcl::TRecordingCanvas recorder(measure);
        hasse::DrawDisplay(recorder, display, levels, N, 617, 639, vcl::clRed);
        benchmark::DoNotOptimize(recorder.Ops().data());
    }
}
BENCHMARK(BM_TraceAlone)
    ->ArgNames({"display", "N"})
    ->Args({2, 1745944200})
    ->Args({6, 9261000})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

// The straightforward build the tests keep as the oracle; seconds per run.
void BM_LiteralBuildLevels(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(hasse::test_support::LiteralBuildLevels(N));
}
BENCHMARK(BM_LiteralBuildLevels)
    ->ArgName("N")
    ->Arg(2095133040)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

// Runs a program to its end and fails the benchmark unless it exits 0.
void RunProcess(benchmark::State& state, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError(("cannot run " + args[0]).c_str());
}

const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "hasse-bench";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// hasse-render as a script runs it: a whole process, start-up included, for
// the trace alone (format 0), a PNG (1) and an SVG (2).
void BM_RenderProcess(benchmark::State& state) {
    const std::string N = std::to_string(state.range(1));
    const std::string png = (ScratchDir() / "render.png").string(), svg = (ScratchDir() / "render.svg").string();
    for (auto _ : state) {
        if (state.range(0) == 0) RunProcess(state, {HASSE_RENDER_PATH, "--trace", "/dev/null", N});
        else RunProcess(state, {HASSE_RENDER_PATH, "--out", state.range(0) == 1 ? png : svg, N});
    }
}
BENCHMARK(BM_RenderProcess)
    ->ArgNames({"format", "N"})
    ->Args({0, 6})
    ->Args({1, 6})
    ->Args({2, 6})
    ->Args({1, 2095133040})
    ->ComputeStatistics("min", Least)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same 1600-divisor graph through Graphviz: one node per divisor, an edge
// wherever one divisor is another times a prime.
void BM_DotProcess(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    const std::string dotFile = (ScratchDir() / "divisors.dot").string();
    {
        const hasse::DivisorLevels levels = hasse::BuildLevels(N);
        std::ofstream dot(dotFile, std::ios::trunc);
        dot << "digraph divisors {\n";
        for (int L = 0; L + 1 < levels.LevelCount(); ++L)
            for (std::int32_t upper : levels.DivisorTable[L])
                for (std::int32_t lower : levels.DivisorTable[L + 1])
                    if (upper % lower == 0) dot << "  " << upper << " -> " << lower << ";\n";
        dot << "}\n";
    }
    const std::string out = (ScratchDir() / "dot.png").string();
    for (auto _ : state) RunProcess(state, {"dot", "-Tpng", "-o", out, dotFile});
}
BENCHMARK(BM_DotProcess)
    ->ArgName("N")
    ->Arg(2095133040)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
