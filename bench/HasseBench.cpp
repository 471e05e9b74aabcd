// SPDX-License-Identifier: MIT
// Speed of the level build on the largest 32-bit N, of a whole display press
// (build, frame, layout, painting) into a window-sized image, of a redraw at
// four times the size, of the trace alone, of the PNG encoder, and of
// hasse-render as a process next to Graphviz dot and the literal
// trial-division build.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LiteralBuild.h"
#include "ReferenceQtCanvas.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/HighlightCanvas.h"
#include "diagram/PictureMap.h"
#include "formats/Formats.h"
#include "formats/PngEncoder.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Forms.h"
#include "vcl/ForwardingCanvas.h"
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
        hasse::DrawDisplay(canvas, {display, n, hasse::SharedLevels(n), 617, 639, vcl::clRed});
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
        hasse::DrawDisplay(canvas, {display, N, hasse::SharedLevels(N), 617 * zoom, 639 * zoom, vcl::clRed});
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
    const hasse::Picture picture{display, N, hasse::SharedLevels(N), 617, 639, vcl::clRed, {2520, 0}};
    QImage image = vcl::MakeImage(617, 639);
    vcl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        hasse::MapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, picture);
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
    const hasse::Picture picture{display, N, hasse::SharedLevels(N), W, H, vcl::clRed, {}};
    QImage image = vcl::MakeImage(W, H);
    vcl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        hasse::MapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, picture);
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

// The window's zoomed view in a 1600 x 1200 drawing area on 1745944200,
// display 2: the whole layout run at the zoomed size (with the map), only the
// view and its margin painted. op 0 is a zoom step (plain, with the map), 1 a
// highlight (lit, with the map), 2 a pan (the view painted anew elsewhere).
// The process's peak memory is reported as a counter.
void BM_ZoomedView(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0)), op = static_cast<int>(state.range(1));
    const std::int32_t N = 1745944200;
    const int W = 1600 * zoom, H = 1200 * zoom;
    const hasse::Picture plain{2, N, hasse::SharedLevels(N), W, H, vcl::clRed};
    hasse::Picture lit = plain;
    lit.highlight = {2520, 0};
    const int viewW = std::min(W, 1600 + 192), viewH = std::min(H, 1200 + 192);
    QImage view = vcl::MakeImage(viewW, viewH);
    vcl::TQtCanvas canvas;
    const QPoint middle((W - viewW) / 2, (H - viewH) / 2);
    int step = 0;
    for (auto _ : state) {
        view.fill(Qt::lightGray);
        const QPoint origin =
            op == 2 ? QPoint(std::clamp(middle.x() + (step++ % 2 ? 300 : -300), 0, W - viewW), middle.y()) : middle;
        canvas.SetView(&view, origin, QSize(W, H));
        hasse::MapCanvas mapper(canvas);
        hasse::DrawHighlightedDisplay(mapper, op == 1 ? lit : plain);
        benchmark::DoNotOptimize(mapper.TakeMap());
        canvas.Flush();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A label, not a counter: the CSV report takes counters only when every benchmark has them.
    char label[32];
    std::snprintf(label, sizeof label, "peak_MB=%.0f", static_cast<double>(usage.ru_maxrss) / 1024.0);
    state.SetLabel(label);
}
BENCHMARK(BM_ZoomedView)
    ->ArgNames({"zoom", "op"})
    ->ArgsProduct({{1, 8, 32}, {0, 1, 2}})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

// The window's whole drawing (Ctrl+9) of 1745944200 in a 1600 x 1200
// drawing area, as the window makes it: a pass that finds the drawing's extent,
// the drawing on an image of that extent with its map, and the image shrunk to fit.
void BM_WholeView(benchmark::State& state) {
    const int display = static_cast<int>(state.range(0));
    const std::int32_t N = 1745944200;
    const hasse::Picture picture{display, N, hasse::SharedLevels(N), 1600, 1200, vcl::clRed};
    vcl::TQtCanvas measure, canvas;
    for (auto _ : state) {
        const hasse::MapRect extent = hasse::MapPicture(picture, measure).Extent();
        QImage image = vcl::MakeImage(extent.x2 - extent.x1, extent.y2 - extent.y1);
        image.fill(Qt::lightGray);
        canvas.SetDevice(&image);
        {
            vcl::TShiftedCanvas shifted(canvas, -extent.x1, -extent.y1);
            hasse::MapCanvas mapper(shifted);
            hasse::DrawPicture(mapper, picture);
            benchmark::DoNotOptimize(mapper.TakeMap());
        }
        canvas.Flush();
        const double scale = std::min(1.0, std::min(1600.0 / image.width(), 1200.0 / image.height()));
        QImage shown =
            vcl::MakeImage(static_cast<int>(image.width() * scale), static_cast<int>(image.height() * scale));
        vcl::ShrinkInto(image, shown);
        benchmark::DoNotOptimize(shown.constBits());
        canvas.SetDevice(nullptr);
    }
}
BENCHMARK(BM_WholeView)
    ->ArgName("display")
    ->Arg(1)
    ->Arg(2)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);

// Hover: the label under the pointer looked up in the map of the heaviest picture.
void BM_LabelAt(benchmark::State& state) {
    const std::int32_t N = 1745944200;
    vcl::TQtCanvas measure;
    const hasse::PictureMap map = hasse::MapDisplay({1, N, hasse::SharedLevels(N), 617, 639, vcl::clRed}, measure);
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
    const hasse::Picture picture{display, N, hasse::SharedLevels(N), 617, 639, vcl::clRed};
    vcl::TQtCanvas measure;
    for (auto _ : state) {
        vcl::TRecordingCanvas recorder(measure);
        hasse::DrawDisplay(recorder, picture);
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

// Runs a program to its end and fails the benchmark unless it exits 0; with
// `usage`, what the process used (its CPU time, its peak).
bool RunProcess(benchmark::State& state, std::vector<std::string> args, rusage* usage = nullptr) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    rusage used{};
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        wait4(pid, &status, 0, &used) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError(("cannot run " + args[0]).c_str());
        return false;
    }
    if (usage) *usage = used;
    return true;
}

// A process's CPU time, user and system, in seconds.
double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    // One run a repetition, and the least of many: a process's time here
    // moves by a third from run to run with the host's other work.
    ->Iterations(1)
    ->Repetitions(25)
    ->ComputeStatistics("min", Least)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The PNG encoder alone on a picture already painted: a batch's picture (a
// few dozen colours, mostly runs of the background), a poster of 1600 labels,
// and a transparent one, written colour by colour with its alpha.
void BM_EncodePng(benchmark::State& state) {
    const auto display = static_cast<int>(state.range(0));
    const auto N = static_cast<std::int32_t>(state.range(1));
    const auto scale = static_cast<int>(state.range(2));
    hasse::Picture picture = hasse::PictureOf(display, N, 617 * scale, 639 * scale);
    if (state.range(3) == 0) picture.screenColor = vcl::clNone;
    const QImage image = hasse::PictureImage(picture);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = static_cast<std::size_t>(hasse::EncodePng(image).size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.width() * image.height());
    // A label, not a counter: the CSV of scripts/bench takes only the counters of the first benchmark.
    state.SetLabel("file_KB=" + std::to_string(bytes / 1024));
}
BENCHMARK(BM_EncodePng)
    ->ArgNames({"display", "N", "scale", "opaque"})
    ->Args({2, 720, 1, 1})
    ->Args({5, 997, 1, 1})
    ->Args({2, 1745944200, 4, 1})
    ->Args({2, 360, 1, 0})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMicrosecond);

// A sample of single runs, one picture each, of the N and displays the batch
// below draws: every 100th of its 6000 pictures.
void BM_SingleRunSample(benchmark::State& state) {
    const std::string png = (ScratchDir() / "single.png").string();
    for (auto _ : state)
        for (int picture = 0; picture < 6000; picture += 100)
            RunProcess(state, {HASSE_RENDER_PATH, "--display", std::to_string(picture % 6 + 1), "--out", png,
                               std::to_string(picture / 6 + 1)});
}
BENCHMARK(BM_SingleRunSample)->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One run drawing the 6000 PNGs of N = 1 to 1000 in all six displays; its
// label gives the process's CPU time over wall time and its peak memory.
void BM_BatchProcess(benchmark::State& state) {
    const auto dir = ScratchDir() / "batch";
    std::filesystem::create_directories(dir);
    const std::string pattern = (dir / "hasse-{n}-d{display}.png").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rusage usage{};
        if (!RunProcess(state, {HASSE_RENDER_PATH, "--quiet", "--display", "all", "--out", pattern, "1-1000"}, &usage))
            break;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds(usage);
        char label[64];
        std::snprintf(label, sizeof label, "cpu/wall=%.2f peak_MB=%.0f", cpu / wall,
                      static_cast<double>(usage.ru_maxrss) / 1024.0);
        state.SetLabel(label);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchProcess)->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// hasse-render's path; HASSE_BENCH_RENDER names another build of it, to set two side by side.
std::string RenderPath() {
    const char* other = std::getenv("HASSE_BENCH_RENDER");
    return other && *other ? other : HASSE_RENDER_PATH;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A PNG's size, colour type and IDAT stream; false unless it has them.
bool ReadPng(const std::filesystem::path& path, int& width, int& height, int& colourType, std::string& idat) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](std::size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(file.data() + at);
        return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
               static_cast<std::uint32_t>(b[2]) << 8 | b[3];
    };
    idat.clear();
    width = height = colourType = 0;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = word(at);
        if (at + 12 + length > file.size()) return false;
        const std::string type = file.substr(at + 4, 4);
        if (type == "IHDR" && length >= 13) {
            width = static_cast<int>(word(at + 8));
            height = static_cast<int>(word(at + 12));
            colourType = static_cast<unsigned char>(file[at + 8 + 9]);
        }
        if (type == "IDAT") idat += file.substr(at + 8, length);
        at += 12 + length;
    }
    return width > 0 && height > 0 && !idat.empty();
}

// The batch above beside its floor, in one run: the CPU time (user + system)
// of the batch on all cores (jobs 0) or on one, and the CPU time of deflating
// its pictures' rows alone, read back from its own files, by the encoder's
// compressor with its settings (each stream checked to come out the same).
// The benchmark's time is the batch's; its label has both and their ratio.
void BM_BatchProcessFloor(benchmark::State& state) {
    const auto jobs = static_cast<int>(state.range(0));
    const auto dir = ScratchDir() / "floor";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string pattern = (dir / "hasse-{n}-d{display}.png").string();
    for (auto _ : state) {
        std::vector<std::string> args = {RenderPath(), "--quiet", "--display", "all", "--out", pattern, "1-1000"};
        if (jobs > 0) args.insert(args.begin() + 1, {"--jobs", std::to_string(jobs)});
        rusage usage{};
        if (!RunProcess(state, std::move(args), &usage)) break;
        const double batch = CpuSeconds(usage);
        double deflating = 0;
        std::size_t pictures = 0, indexed = 0, rowBytes = 0;
        std::string idat, rows;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            int width = 0, height = 0, colourType = 0;
            if (!ReadPng(entry.path(), width, height, colourType, idat) ||
                (colourType != 2 && colourType != 3 && colourType != 6)) {
                state.SkipWithError(("not a PNG of the encoder's: " + entry.path().string()).c_str());
                return;
            }
            const int channels = colourType == 3 ? 1 : colourType == 6 ? 4 : 3;
            rows.resize(static_cast<std::size_t>(channels * width + 1) * static_cast<std::size_t>(height));
            auto size = static_cast<uLongf>(rows.size());
            if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                           static_cast<uLong>(idat.size())) != Z_OK ||
                size != rows.size()) {
                state.SkipWithError(("undecodable rows: " + entry.path().string()).c_str());
                return;
            }
            const double start = ThreadSeconds();
            const QByteArray again =
                hasse::DeflatePngRows(reinterpret_cast<const unsigned char*>(rows.data()), width, height, colourType);
            deflating += ThreadSeconds() - start;
            if (again.size() != static_cast<qsizetype>(idat.size()) ||
                std::memcmp(again.constData(), idat.data(), idat.size()) != 0) {
                state.SkipWithError(("deflate alone made another stream of " + entry.path().string()).c_str());
                return;
            }
            ++pictures;
            indexed += colourType == 3 ? 1 : 0;
            rowBytes += rows.size();
        }
        state.SetIterationTime(batch);
        char label[160];
        std::snprintf(label, sizeof label,
                      "pictures=%zu indexed=%zu rows_MB=%.0f batch_cpu_s=%.2f deflate_cpu_s=%.2f ratio=%.2f", pictures,
                      indexed, static_cast<double>(rowBytes) / 1e6, batch, deflating, batch / deflating);
        state.SetLabel(label);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchProcessFloor)
    ->ArgName("jobs")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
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
    // A widget application: the window's own actions are measured too.
    vcl::TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
