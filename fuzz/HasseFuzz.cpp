// SPDX-License-Identifier: MIT
// libFuzzer target. Each input is used three ways:
// - as the input box's text: its conversion and, when it is a number, a whole
//   press of every display on the recording canvas;
// - as hasse-render's argument list, one argument a line (or NUL-separated),
//   read by ParseRenderArgs, which opens and writes no file, so that no
//   made-up --out or --trace can reach the disk;
// - as a picture (N, display, size, colour, highlight: the parsed request's
//   where it is one, else picked from the input) drawn as SVG and DOT and in
//   one more format the input picks (PNG, PDF, TeX or HTML), each file read
//   back: the SVG as XML, the DOT as a graph, the PNG decoded.
// Traps on a label that does not divide N, a bad element count, a request
// outside the options' limits or a file that does not read back.
#include <unistd.h>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RenderArgs.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "formats/Formats.h"
#include "lattice/DivisorLevels.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

// fontconfig keeps its caches until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// A label of N's diagram: 1 for N <= 1, else a divisor of N.
bool IsLabelOf(std::int32_t N, long long value) { return value >= 1 && (N <= 1 ? value == 1 : N % value == 0); }

long long NumberOf(const std::string& text) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(text);
}

void Press(int display, std::int32_t N, const std::shared_ptr<const hasse::DivisorLevels>& levels, int W, int H) {
    vcl::TRecordingCanvas canvas(vcl::FixedWidthPerChar(7), vcl::FixedExtent(13));
    hasse::DrawDisplay(canvas, {display, N, levels, W, H, vcl::clRed});
    for (const auto& op : canvas.Ops()) {
        if (op.kind != vcl::TCanvasOp::TextOut) continue;
        Check(IsLabelOf(N, std::stoll(op.text)));
    }
}

// What a parsed request holds stays within the options' limits.
void CheckRequest(const hasse::RenderRequest& request) {
    Check(request.width >= 1 && request.width <= hasse::kMaxSide);
    Check(request.height >= 1 && request.height <= hasse::kMaxSide);
    Check(!request.displays.empty());
    for (const int display : request.displays) Check(display >= 1 && display <= hasse::kDisplayCount);
    Check(request.display >= 1 && request.display <= hasse::kDisplayCount);
    Check(request.out || request.trace);
    Check(!request.trace || !request.trace->empty());
    if (request.out) Check(hasse::PictureFormatOf(*request.out) == request.format);
    Check(!request.numbers.empty());
    Check(request.jobs >= 0 && request.jobs <= hasse::kMaxJobs);
    Check(request.highlight.d >= 0 && request.highlight.e >= 0);
    Check(request.highlight.d > 0 || request.highlight.e == 0);
}

// The SVG is well-formed XML of the picture's size, with a text element per
// label drawn, each a label of N.
void CheckSvg(const QByteArray& svg, const hasse::Picture& picture, int labels) {
    QXmlStreamReader xml(svg);
    int texts = 0;
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (root) {
            Check(xml.name() == QLatin1String("svg"));
            Check(xml.attributes().value("width").toInt() == picture.width);
            Check(xml.attributes().value("height").toInt() == picture.height);
            root = false;
        }
        if (xml.name() == QLatin1String("text")) {
            ++texts;
            Check(IsLabelOf(picture.N, NumberOf(xml.readElementText().toStdString())));
        }
    }
    Check(!xml.hasError());
    Check(!root);
    Check(texts == labels);
}

// The DOT is a graph of the labels drawn: a node a label, each a label of N,
// and edges between declared nodes, an upper one a prime multiple of its
// lower one. Lit colours only come with a highlight.
void CheckDot(const std::string& dot, const hasse::Picture& picture, int labels) {
    std::istringstream in(dot);
    std::string line;
    Check(std::getline(in, line) && line.rfind("// Hasse diagram of the divisors of ", 0) == 0);
    Check(std::getline(in, line) && line == "graph hasse {");
    std::set<long long> nodes;
    bool closed = false;
    while (std::getline(in, line)) {
        Check(!closed);
        if (line == "}") {
            closed = true;
            continue;
        }
        Check(line.size() > 3 && line.rfind("  ", 0) == 0 && line.back() == ';');
        if (line.rfind("  graph [", 0) == 0 || line.rfind("  node [", 0) == 0 || line.rfind("  edge [", 0) == 0)
            continue;
        Check(line[2] == '"');
        const auto close = line.find('"', 3);
        Check(close != std::string::npos);
        const long long value = NumberOf(line.substr(3, close - 3));
        Check(IsLabelOf(picture.N, value));
        const bool lit = line.find("fillcolor") != std::string::npos || line.find("[color=") != std::string::npos;
        Check(!lit || picture.highlight.Active());
        if (line.compare(close + 1, 5, " -- \"") == 0) {
            const auto end = line.find('"', close + 6);
            Check(end != std::string::npos);
            const long long lower = NumberOf(line.substr(close + 6, end - close - 6));
            Check(nodes.count(value) == 1 && nodes.count(lower) == 1);
            Check(lower < value && value % lower == 0);
        } else {
            Check(line.compare(close + 1, 7, " [pos=\"") == 0);
            Check(nodes.insert(value).second);
        }
    }
    Check(closed);
    Check(static_cast<int>(nodes.size()) == labels);
}

// Draws the picture as SVG and DOT, and in one more format picked by `pick`,
// and reads each file back. (All four others each time would make every input
// several times slower.)
void CheckWriters(const hasse::Picture& picture, std::uint32_t pick) {
    std::vector<vcl::TCanvasOp> ops;
    const QImage image = hasse::PictureImage(picture, &ops);
    Check(image.width() == picture.width && image.height() == picture.height);
    std::set<long long> drawn;
    int labels = 0;
    for (const auto& op : ops)
        if (op.kind == vcl::TCanvasOp::TextOut) {
            Check(IsLabelOf(picture.N, NumberOf(op.text)));
            drawn.insert(NumberOf(op.text));
            ++labels;
        }
    using hasse::PictureFormat;
    CheckSvg(hasse::PictureBytes(picture, PictureFormat::Svg), picture, labels);
    // A label the layout draws twice (none does) would be one node.
    CheckDot(hasse::PictureBytes(picture, PictureFormat::Dot).toStdString(), picture, static_cast<int>(drawn.size()));
    switch (pick % 4) {
        case 0: {
            const QImage png = QImage::fromData(hasse::PictureBytes(picture, PictureFormat::Png), "PNG");
            Check(png.size() == image.size());
            break;
        }
        case 1: {
            const std::string pdf = hasse::PictureBytes(picture, PictureFormat::Pdf).toStdString();
            Check(pdf.rfind("%PDF-", 0) == 0 && pdf.find("/MediaBox [") != std::string::npos &&
                  pdf.ends_with("%%EOF\n"));
            break;
        }
        case 2: {
            const std::string tex = hasse::PictureBytes(picture, PictureFormat::Tex).toStdString();
            Check(tex.find("\\begin{tikzpicture}") != std::string::npos && tex.ends_with("\\end{document}\n"));
            break;
        }
        case 3: {
            const std::string html = hasse::PictureBytes(picture, PictureFormat::Html).toStdString();
            Check(html.rfind("<!DOCTYPE html>", 0) == 0 && html.ends_with("</html>\n"));
            break;
        }
    }
}

std::vector<std::string> ArgumentsOf(std::string_view text) {
    std::vector<std::string> args;
    std::string arg;
    for (const char c : text) {
        if (c == '\n' || c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += c;
        }
    }
    if (!arg.empty() || args.empty()) args.push_back(arg);
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts and images need a GUI application; a fuzzer never needs a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!getenv("XDG_RUNTIME_DIR")) {
        static char runtime[] = "/tmp/hasse-fuzz-XXXXXX";
        if (mkdtemp(runtime)) {
            setenv("XDG_RUNTIME_DIR", runtime, 1);
            std::atexit([] { rmdir(runtime); });
        }
    }
    // Never destroyed (qApp keeps it): Qt's teardown at exit is no part of what is fuzzed.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;

    // The input box.
    std::optional<std::int32_t> typed;
    try {
        typed = vcl::StrToInt(text);
    } catch (const vcl::EConvertError& error) {
        Check(std::string_view(error.what()).starts_with("'"));
    }
    if (typed) {
        const auto levels = hasse::SharedLevels(*typed);
        Check(levels->LevelCount() >= 1 && levels->LevelSize(levels->LevelCount() - 1) == 1);
        // The window's opening size, and one more size picked from the text.
        const int W = 1 + static_cast<int>(hash % 2000), H = 1 + static_cast<int>(hash / 2000 % 2000);
        for (int display = 1; display <= hasse::kDisplayCount; ++display) {
            Press(display, *typed, levels, 617, 639);
            Press(display, *typed, levels, W, H);
        }
    }

    // The renderer's argument list.
    const hasse::ParsedArgs parsed = hasse::ParseRenderArgs(ArgumentsOf(text));
    if (parsed.action == hasse::ParsedArgs::Action::UsageError)
        Check(!parsed.message.empty() && parsed.message.find('\n') == std::string::npos);
    if (parsed.action == hasse::ParsedArgs::Action::Draw) CheckRequest(parsed.request);

    // One picture through every writer: the request's, when it names one N
    // that converts, else one picked from the input. Sides are kept small so
    // that each input stays quick.
    hasse::Picture picture;
    const hasse::RenderRequest* request = nullptr;
    std::optional<std::int32_t> N;
    if (parsed.action == hasse::ParsedArgs::Action::Draw && parsed.request.number) {
        try {
            N = vcl::StrToInt(*parsed.request.number);
            request = &parsed.request;
        } catch (const vcl::EConvertError&) {}
    }
    if (!N) N = typed ? *typed : static_cast<std::int32_t>(hash);
    picture.N = *N;
    picture.levels = hasse::SharedLevels(*N);
    if (request) {
        picture.display = request->display;
        picture.width = 1 + (request->width - 1) % 320;
        picture.height = 1 + (request->height - 1) % 320;
        picture.screenColor = request->screenColor;
        picture.highlight = request->highlight;
        // The renderer refuses a highlight that is no label; so does this.
        if (!hasse::IsDrawnDivisor(*N, picture.highlight.d) ||
            (picture.highlight.e != 0 && !hasse::IsDrawnDivisor(*N, picture.highlight.e)))
            picture.highlight = {};
    } else {
        picture.display = 1 + static_cast<int>(hash % 6);
        picture.width = 1 + static_cast<int>(hash / 6 % 320);
        picture.height = 1 + static_cast<int>(hash / 2880 % 320);
        picture.screenColor = hash & 0x100000 ? vcl::clNone : static_cast<vcl::TColor>(hash & 0xFFFFFF);
        picture.framePen = hash & 0x800000 ? vcl::clBlue : vcl::clBlack;
        // Lit by one or two labels picked from the levels.
        const hasse::DivisorLevels& levels = picture.Levels();
        const auto pick = [&](std::uint32_t k) {
            const int level = static_cast<int>(k % static_cast<std::uint32_t>(levels.LevelCount()));
            return levels.Member(level, static_cast<int>(k / 7 % static_cast<std::uint32_t>(levels.LevelSize(level))));
        };
        if (hash & 0x200000) picture.highlight = {pick(hash >> 3), hash & 0x400000 ? pick(hash >> 11) : 0};
    }
    CheckWriters(picture, hash >> 24);
    return 0;
}
