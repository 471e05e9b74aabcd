#include "render/Render.h"

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "lattice/DivisorLevels.h"
#include "render/Export.h"
#include "render/RenderOptions.h"
#include "render/StagedOutputs.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

constexpr int kMaxSide = 16384;

struct Options {
    int display = 1;
    int width = 617, height = 639;
    vcl::TColor screenColor = vcl::clRed;
    std::optional<std::string> out, trace;
    std::optional<std::string> number;
    PictureFormat format = PictureFormat::Png;
    Highlight highlight;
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

// The value of plain decimal digits, leading zeros allowed as N allows them;
// -1 for anything else, and past `high` for a value too large to hold.
long long DigitsValue(const std::string& text, long long high) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDecimalDigit)) return -1;
    long long value = 0;
    for (const char c : text) value = std::min(high + 1, value * 10 + (c - '0'));
    return value;
}

int ParseInt(const std::string& text, int low, int high, const std::string& what) {
    const long long value = DigitsValue(text, high);
    if (value < low || value > high)
        throw UsageError{what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
    return static_cast<int>(value);
}

vcl::TColor ParseColor(std::string text) {
    if (Lower(text) == "none") return vcl::clNone;
    if (!text.empty() && text.front() == '#') text.erase(0, 1);
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), IsHexDigit))
        throw UsageError{"--color takes six hex digits, RRGGBB, or none"};
    const unsigned long rgb = std::stoul(text, nullptr, 16);
    return vcl::RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

std::int32_t ParseDivisor(const std::string& text) {
    const long long value = DigitsValue(text, 2147483647);
    if (value < 1 || value > 2147483647)
        throw UsageError{"--highlight takes D or D,E: whole numbers from 1 to 2147483647"};
    return static_cast<std::int32_t>(value);
}

Highlight ParseHighlight(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {ParseDivisor(text), 0};
    return {ParseDivisor(text.substr(0, comma)), ParseDivisor(text.substr(comma + 1))};
}

PictureFormat FormatOf(const std::string& file) {
    if (const auto format = PictureFormatOf(file)) return *format;
    throw UsageError{"--out must name a .png, .svg, .pdf, .tex, .dot or .html file"};
}

// Two names of one file, whether it exists yet or not.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal();
    if (ec) return a == b;
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal();
    return ec ? a == b : ca == cb;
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
            if (options.trace->empty()) throw UsageError{"--trace needs a file name, or - for standard output"};
        } else {
            throw UsageError{"unknown option " + name};
        }
    }
    if (!options.number) throw UsageError{"N is missing"};
    if (!options.out && !options.trace) throw UsageError{"nothing to do: give --out FILE, --trace FILE or both"};
    if (options.out && options.trace && *options.trace != "-" && SameFile(*options.out, *options.trace))
        throw UsageError{"--out and --trace name the same file"};
    return options;
}

}  // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const auto& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            out << RenderUsage();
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
        err << "hasse-render: " << error.message << '\n' << RenderUsage();
        return 2;
    }

    std::int32_t N = 0;
    try {
        N = vcl::StrToInt(*options.number);
    } catch (const vcl::EConvertError& error) {
        err << "hasse-render: " << error.what() << '\n';
        return 1;
    }
    for (const std::int32_t chosen : {options.highlight.d, options.highlight.e}) {
        if (chosen == 0 || IsDrawnDivisor(N, chosen)) continue;
        err << "hasse-render: --highlight: ";
        if (N < 1) err << "only 1 is drawn for N = " << N << '\n' << RenderUsage();
        else err << chosen << " does not divide N = " << N << '\n' << RenderUsage();
        return 2;
    }
    const DivisorLevels levels = BuildLevels(N);

    std::vector<vcl::TCanvasOp> ops;
    std::vector<vcl::TCanvasOp>* trace = options.trace ? &ops : nullptr;
    Picture picture;
    picture.display = options.display;
    picture.N = N;
    picture.levels = &levels;
    picture.width = options.width;
    picture.height = options.height;
    picture.screenColor = options.screenColor;
    picture.highlight = options.highlight;
    // Without --out the trace is measured as the PNG would be, and nothing painted.
    QByteArray bytes;
    try {
        if (options.out) bytes = PictureBytes(picture, options.format, trace);
        else if (trace) *trace = PictureTrace(picture);
    } catch (const vcl::Exception& error) {
        err << "hasse-render: " << error.what() << '\n';
        return 1;
    }

    // Every output lands only once all of them are complete.
    std::string traceText;
    if (options.trace) {
        std::ostringstream text;
        vcl::WriteTrace(text, ops);
        traceText = std::move(text).str();
    }
    const bool traceToOut = options.trace && *options.trace == "-";
    StagedOutputs outputs;
    std::string reason;
    if ((options.out && !outputs.Stage(*options.out, std::string_view(bytes.constData(), bytes.size()), &reason)) ||
        (options.trace && !traceToOut && !outputs.Stage(*options.trace, traceText, &reason)) ||
        !outputs.Commit(&reason)) {
        err << "hasse-render: " << reason << '\n';
        return 1;
    }
    if (traceToOut && !(out << traceText).flush()) {
        err << "hasse-render: cannot write the trace to standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace hasse
