#include "render/Render.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>

#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "lattice/DivisorLevels.h"
#include "vcl/QtCanvas.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

constexpr const char* kUsage =
    "usage: hasse-render [--display K] [--size WxH] [--color RRGGBB] [--highlight D[,E]] [--out FILE]\n"
    "                    [--trace FILE] N\n"
    "Draws the Hasse diagram of the divisors of N as display K (1 to 6, default 1) of the\n"
    "window, into a W x H drawing area (default 617x639) on the screen colour (default ff0000).\n"
    "  --out FILE    write a PNG, SVG or PDF picture, chosen by the file's extension\n"
    "  --trace FILE  write the canvas operations, one a line ('-' for standard output)\n"
    "  --highlight D     light the divisors and multiples of D, a divisor of N\n"
    "  --highlight D,E   mark gcd(D, E) and lcm(D, E) and light the interval between them\n"
    "N is read as the input box reads it; put -- before a negative N.\n";

constexpr int kMaxSide = 16384;

enum class Format { Png, Svg, Pdf };

struct Options {
    int display = 1;
    int width = 617, height = 639;
    vcl::TColor screenColor = vcl::clRed;
    std::optional<std::string> out, trace;
    std::optional<std::string> number;
    Format format = Format::Png;
    THighlight highlight;
};

struct UsageError {
    std::string message;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Locale-free: std::isdigit and std::isxdigit take no plain char above 127.
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int ParseInt(const std::string& text, int low, int high, const std::string& what) {
    const bool digits = !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), IsDecimalDigit);
    const int value = digits ? std::stoi(text) : 0;
    if (!digits || value < low || value > high)
        throw UsageError{what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
    return value;
}

vcl::TColor ParseColor(std::string text) {
    if (!text.empty() && text.front() == '#') text.erase(0, 1);
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), IsHexDigit))
        throw UsageError{"--color takes six hex digits, RRGGBB"};
    const unsigned long rgb = std::stoul(text, nullptr, 16);
    return vcl::RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

std::int32_t ParseDivisor(const std::string& text) {
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), ::isdigit) || std::stoll(text) < 1 ||
        std::stoll(text) > 2147483647)
        throw UsageError{"--highlight takes D or D,E: whole numbers from 1 to 2147483647"};
    return static_cast<std::int32_t>(std::stoll(text));
}

THighlight ParseHighlight(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {ParseDivisor(text), 0};
    return {ParseDivisor(text.substr(0, comma)), ParseDivisor(text.substr(comma + 1))};
}

Format FormatOf(const std::string& file) {
    const std::string name = Lower(file);
    auto endsWith = [&name](const char* ext) {
        const std::string e(ext);
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".png")) return Format::Png;
    if (endsWith(".svg")) return Format::Svg;
    if (endsWith(".pdf")) return Format::Pdf;
    throw UsageError{"--out must name a .png, .svg or .pdf file"};
}

Options Parse(const std::vector<std::string>& args) {
    Options options;
    bool positionalOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (positionalOnly || arg.size() < 2 || arg[0] != '-') {
            if (options.number) throw UsageError{"give one N only"};
            options.number = arg;
            continue;
        }
        if (arg == "--") {
            positionalOnly = true;
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        auto takeValue = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
            return args[++i];
        };
        if (name == "--display") {
            options.display = ParseInt(takeValue(), 1, kDisplayCount, "--display");
        } else if (name == "--size") {
            const std::string size = Lower(takeValue());
            const auto x = size.find('x');
            if (x == std::string::npos) throw UsageError{"--size takes WxH, such as 617x639"};
            options.width = ParseInt(size.substr(0, x), 1, kMaxSide, "the width");
            options.height = ParseInt(size.substr(x + 1), 1, kMaxSide, "the height");
        } else if (name == "--color") {
            options.screenColor = ParseColor(takeValue());
        } else if (name == "--out") {
            options.out = takeValue();
            options.format = FormatOf(*options.out);
        } else if (name == "--highlight") {
            options.highlight = ParseHighlight(takeValue());
        } else if (name == "--trace") {
            options.trace = takeValue();
        } else {
            throw UsageError{"unknown option " + name};
        }
    }
    if (!options.number) throw UsageError{"N is missing"};
    if (!options.out && !options.trace) throw UsageError{"nothing to do: give --out FILE, --trace FILE or both"};
    return options;
}

bool WriteFile(const std::string& path, const QByteArray& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.constData(), bytes.size());
    return static_cast<bool>(file.flush());
}

// Draws the display onto `device` through a Qt canvas, recording it when asked.
void Draw(QPaintDevice* device, const Options& o, const DivisorLevels& levels, std::int32_t N,
          std::vector<vcl::TCanvasOp>* trace) {
    vcl::TQtCanvas canvas(device);
    if (trace) {
        vcl::TRecordingCanvas recorder(canvas);
        DrawHighlightedDisplay(recorder, o.display, levels, N, o.width, o.height, o.screenColor, o.highlight);
        *trace = recorder.Ops();
    } else {
        DrawHighlightedDisplay(canvas, o.display, levels, N, o.width, o.height, o.screenColor, o.highlight);
    }
    canvas.Flush();
}

}  // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const auto& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--version") {
            out << "hasse-render " HASSE_VERSION "\n";
            return 0;
        }
    }
    Options options;
    try {
        options = Parse(args);
    } catch (const UsageError& error) {
        err << "hasse-render: " << error.message << '\n' << kUsage;
        return 2;
    }

    std::int32_t N = 0;
    try {
        N = vcl::StrToInt(*options.number);
    } catch (const vcl::EConvertError& error) {
        err << error.what() << '\n';
        return 1;
    }
    for (const std::int32_t chosen : {options.highlight.d, options.highlight.e}) {
        if (chosen == 0 || IsDrawnDivisor(N, chosen)) continue;
        err << "hasse-render: --highlight: " << chosen << " does not divide N = " << N << '\n' << kUsage;
        return 2;
    }
    const DivisorLevels levels = BuildLevels(N);

    std::vector<vcl::TCanvasOp> ops;
    std::vector<vcl::TCanvasOp>* trace = options.trace ? &ops : nullptr;
    const int W = options.width, H = options.height;
    QByteArray picture;
    if (!options.out || options.format == Format::Png) {
        // The window's background under the drawing area, as on screen.
        QImage image = vcl::MakeImage(W, H);
        image.fill(vcl::ToQColor(vcl::clBtnFace));
        Draw(&image, options, levels, N, trace);
        if (options.out) {
            QBuffer buffer(&picture);
            if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
                err << "hasse-render: cannot encode the PNG picture\n";
                return 1;
            }
        }
    } else if (options.format == Format::Svg) {
        QBuffer buffer(&picture);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(W, H));
        svg.setViewBox(QRect(0, 0, W, H));
        svg.setResolution(96);
        svg.setTitle(QString("Hasse diagram of %1").arg(N));
        Draw(&svg, options, levels, N, trace);
    } else {
        QBuffer buffer(&picture);
        if (!buffer.open(QIODevice::WriteOnly)) {
            err << "hasse-render: cannot encode the PDF picture\n";
            return 1;
        }
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(W * 0.75, H * 0.75), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(QString("Hasse diagram of %1").arg(N));
        Draw(&pdf, options, levels, N, trace);
    }

    if (options.out && !WriteFile(*options.out, picture)) {
        err << "hasse-render: cannot write " << *options.out << '\n';
        return 1;
    }
    if (options.trace) {
        std::ofstream file;
        std::ostream* sink = &out;
        if (*options.trace != "-") {
            file.open(*options.trace, std::ios::trunc);
            sink = &file;
        }
        vcl::WriteTrace(*sink, ops);
        if (!sink->flush()) {
            err << "hasse-render: cannot write " << *options.trace << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace hasse
