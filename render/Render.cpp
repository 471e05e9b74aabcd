// SPDX-License-Identifier: MIT
#include "render/Render.h"

#include <CLI/CLI.hpp>

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "lattice/DivisorLevels.h"
#include "render/Batch.h"
#include "render/Formats.h"
#include "render/RenderOptions.h"
#include "render/StagedOutputs.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// Largest width or height --size accepts.
constexpr int kMaxSide = 16384;
// Largest value --jobs accepts.
constexpr int kMaxJobs = 256;

// Settings read from the command line; the defaults hold for every option not given.
struct Options {
    int display = 1;
    int width = 617, height = 639;
    vcl::TColor screenColor = vcl::clRed;
    std::optional<std::string> out, trace;
    // Set only when exactly one N names a single picture; otherwise RunRender takes the batch
    // path.
    std::optional<std::string> number;
    // A batch: several N or ranges or "-", or a list of displays.
    std::vector<std::string> numbers;
    std::vector<int> displays = {1};
    // True when --display was a list, range or "all"; such a run is always a batch, even with one
    // N.
    bool displayList = false;
    int jobs = 0;  // the number of cores
    bool quiet = false;
    PictureFormat format = PictureFormat::Png;
    Highlight highlight;
};

// Thrown for any bad command line; RunRender prints its message with the usage text and returns 2.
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
    // Capping at high + 1 keeps the sum from overflowing: with high = 16384,
    // "99999999999999999999" stays at 16385, and ParseInt then rejects it.
    for (const char c : text) value = std::min(high + 1, value * 10 + (c - '0'));
    return value;
}

// Non-digit text gives -1, which is below every low passed here, so it meets the same range
// message as a value too large.
int ParseInt(const std::string& text, int low, int high, const std::string& what) {
    const long long value = DigitsValue(text, high);
    if (value < low || value > high)
        throw UsageError{what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
    return static_cast<int>(value);
}

// "none" in any case gives clNone; otherwise an optional '#' and six hex digits, so "#12C07E"
// gives RGB(0x12, 0xC0, 0x7E).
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

// No comma leaves the second divisor 0, which RunRender reads as not chosen; "12,90" gives {12,
// 90}, while "12," fails on its empty second part.
Highlight ParseHighlight(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {ParseDivisor(text), 0};
    return {ParseDivisor(text.substr(0, comma)), ParseDivisor(text.substr(comma + 1))};
}

// The format comes from the file name alone.
PictureFormat FormatOf(const std::string& file) {
    if (const auto format = PictureFormatOf(file)) return *format;
    throw UsageError{"--out must name a .png, .svg, .pdf, .tex, .dot or .html file"};
}

// Two names of one file, whether it exists yet or not.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Equivalent holds only when both files exist; for a file not yet written, the normalised
    // absolute paths are compared, and on any filesystem error the names are compared as text.
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal();
    if (ec) return a == b;
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal();
    return ec ? a == b : ca == cb;
}

// Fills Options from the arguments, throwing UsageError at the first problem; --help and --version
// never reach here because RunRender answers them first.
Options Parse(const std::vector<std::string>& args) {
    // CLI11 splits the arguments; each value is then read here, so that every
    // message and limit stays this program's own. A repeated option keeps its last value.
    CLI::App app{"", "hasse-render"};
    // With no arguments this removes CLI11's own help flag, so --help is left to RunRender.
    app.set_help_flag();  // answered before parsing, from the option table
    // Each option writes into its own map entry; std::map keeps element references valid as
    // entries are added, so the bindings made in the loop stay good.
    std::map<std::string, std::string> given;
    for (const char* name : {"--display", "--size", "--color", "--highlight", "--out", "--trace", "--jobs"})
        app.add_option(name, given[name])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    bool quiet = false;
    app.add_flag("--quiet", quiet);
    std::vector<std::string> numbers;
    app.add_option("N", numbers);
    try {
        // CLI11's vector overload of parse reads its arguments from the back, so they are passed
        // reversed to keep their order.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // In the words hasse-render has always used.
        std::string message = error.what();
        const auto colon = message.find(": ");
        if (dynamic_cast<const CLI::ExtrasError*>(&error) && colon != std::string::npos)
            message = "unknown option " + message.substr(colon + 2);
        else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && colon != std::string::npos &&
                 message.ends_with("missing"))
            message = message.substr(0, colon) + " needs a value";
        throw UsageError{message};
    }
    // Before "--", an argument that starts with - is an option, never N.
    const auto dashes = std::find(args.begin(), args.end(), std::string("--"));
    // Number of arguments after "--"; those are the last entries of numbers and may start with
    // '-'. For "--out a.png -- -5" it is 1, so "-5" is kept as N.
    const auto afterDashes = static_cast<std::size_t>(dashes == args.end() ? 0 : args.end() - dashes - 1);
    // A lone "-" is size 1 and passes; it stands for standard input.
    for (std::size_t i = 0; i + afterDashes < numbers.size(); ++i)
        if (numbers[i].size() > 1 && numbers[i][0] == '-') throw UsageError{"unknown option " + numbers[i]};

    Options options;
    options.numbers = numbers;
    options.quiet = quiet;
    // Count, not the bound string, tells an option given with an empty value from one not given.
    const auto has = [&app](const char* name) { return app.count(name) > 0; };
    if (has("--display")) {
        const std::string& text = given["--display"];
        // All digits means one display; anything else, the empty string included, is tried as a
        // list.
        if (text.empty() || !std::all_of(text.begin(), text.end(), IsDecimalDigit)) {
            const auto list = ParseDisplayList(text);
            // Text that is no list at all is read as one display, with that message.
            if (!list && text.find_first_of(",-") == std::string::npos && Lower(text) != "all")
                ParseInt(text, 1, kDisplayCount, "--display");
            if (!list)
                throw UsageError{"--display takes K from 1 to 6, a list such as 2,4,6, a range such as 1-6, or all"};
            options.displays = *list;
            options.displayList = true;
        } else {
            options.display = ParseInt(text, 1, kDisplayCount, "--display");
            options.displays = {options.display};
        }
    }
    if (has("--jobs")) options.jobs = ParseInt(given["--jobs"], 1, kMaxJobs, "--jobs");
    if (has("--size")) {
        // Lowered so that "617X639" is accepted; the split is at the first x, so "617x639x1" fails
        // on its height.
        const std::string size = Lower(given["--size"]);
        const auto x = size.find('x');
        if (x == std::string::npos) throw UsageError{"--size takes WxH, such as 617x639"};
        options.width = ParseInt(size.substr(0, x), 1, kMaxSide, "the width");
        options.height = ParseInt(size.substr(x + 1), 1, kMaxSide, "the height");
    }
    if (has("--color")) options.screenColor = ParseColor(given["--color"]);
    if (has("--out")) {
        options.out = given["--out"];
        options.format = FormatOf(*options.out);
    }
    if (has("--highlight")) options.highlight = ParseHighlight(given["--highlight"]);
    if (has("--trace")) {
        options.trace = given["--trace"];
        if (options.trace->empty()) throw UsageError{"--trace needs a file name, or - for standard output"};
    }
    if (options.numbers.empty()) throw UsageError{"N is missing"};
    // One N that is neither "-" nor a range, with no display list, is drawn directly; every other
    // case goes to RunBatch.
    if (options.numbers.size() == 1 && !options.displayList && options.numbers[0] != "-" &&
        !NumberList::IsRange(options.numbers[0]))
        options.number = options.numbers[0];
    if (!options.out && !options.trace) throw UsageError{"nothing to do: give --out FILE, --trace FILE or both"};
    // A trace to standard output ("-") never clashes with a file.
    if (options.out && options.trace && *options.trace != "-" && SameFile(*options.out, *options.trace))
        throw UsageError{"--out and --trace name the same file"};
    return options;
}

// Copies the parsed options into BatchOptions, choosing the job count and whether to show
// progress, and hands the run to RunBatch.
int RunBatchOf(const Options& options, std::ostream& out, std::ostream& err, const RenderStreams& streams) {
    BatchOptions batch;
    batch.numbers = options.numbers;
    batch.input = streams.in;
    batch.displays = options.displays;
    batch.look.width = options.width;
    batch.look.height = options.height;
    batch.look.screenColor = options.screenColor;
    batch.look.highlight = options.highlight;
    batch.out = options.out;
    batch.trace = options.trace;
    batch.format = options.format;
    // hardware_concurrency may return 0, so at least one job is used.
    batch.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    batch.progress = streams.errIsTerminal && !options.quiet;
    // A naming problem is a usage error, with exit status 2 as for Parse.
    if (const std::string problem = BatchNamingProblem(batch); !problem.empty()) {
        err << "hasse-render: " << problem << '\n' << RenderUsage();
        return 2;
    }
    return RunBatch(batch, out, err);
}

}  // namespace

// Reads standard input for "-" and treats standard error as no terminal, so no progress is shown.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunRender(args, out, err, RenderStreams{&std::cin, false});
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const RenderStreams& streams) {
    // Scanned before parsing, so --help or --version before any "--" wins even among bad
    // arguments; after "--" they are taken as N.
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
    // Exit statuses: 0 on success or help, 2 for usage errors, 1 for failures while drawing or
    // writing.
    if (!options.number) return RunBatchOf(options, out, err, streams);

    std::int32_t N = 0;
    try {
        N = vcl::StrToInt(*options.number);
    } catch (const vcl::EConvertError& error) {
        err << "hasse-render: " << error.what() << '\n';
        return 1;
    }
    // Each chosen divisor must be drawn for N; 0 means not chosen and is skipped.
    for (const std::int32_t chosen : {options.highlight.d, options.highlight.e}) {
        if (chosen == 0 || IsDrawnDivisor(N, chosen)) continue;
        err << "hasse-render: --highlight: ";
        if (N < 1) err << "only 1 is drawn for N = " << N << '\n' << RenderUsage();
        else err << chosen << " does not divide N = " << N << '\n' << RenderUsage();
        return 2;
    }
    std::vector<vcl::TCanvasOp> ops;
    // Ops is filled only when a trace was asked for.
    std::vector<vcl::TCanvasOp>* trace = options.trace ? &ops : nullptr;
    Picture picture;
    picture.display = options.display;
    picture.N = N;
    picture.levels = BuildLevels(N);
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
    // Short-circuiting stops at the first failed Stage, and Commit runs only when every file is
    // staged; any failure reports its reason and returns 1.
    if ((options.out && !outputs.Stage(*options.out, std::string_view(bytes.constData(), bytes.size()), &reason)) ||
        (options.trace && !traceToOut && !outputs.Stage(*options.trace, traceText, &reason)) ||
        !outputs.Commit(&reason)) {
        err << "hasse-render: " << reason << '\n';
        return 1;
    }
    // The trace on standard output is written only after the files have been committed.
    if (traceToOut && !(out << traceText).flush()) {
        err << "hasse-render: cannot write the trace to standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace hasse
