// SPDX-License-Identifier: MIT
#include "cli/RenderArgs.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>

#include "batch/NumberList.h"
#include "cli/RenderOptions.h"
#include "diagram/Display.h"

namespace hasse {
namespace {

using UsageError = RequestError;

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

}  // namespace

int ReadWhole(const std::string& text, int low, int high, const std::string& what) {
    const long long value = DigitsValue(text, high);
    if (value < low || value > high)
        throw RequestError(what + " must be a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high));
    return static_cast<int>(value);
}

vcl::TColor ReadColor(std::string text, const std::string& what) {
    if (Lower(text) == "none") return vcl::clNone;
    if (!text.empty() && text.front() == '#') text.erase(0, 1);
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), IsHexDigit))
        throw RequestError(what + " takes six hex digits, RRGGBB, or none");
    const unsigned long rgb = std::stoul(text, nullptr, 16);
    return vcl::RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

Highlight ReadHighlight(const std::string& text, const std::string& what) {
    const auto divisor = [&what](const std::string& digits) {
        const long long value = DigitsValue(digits, 2147483647);
        if (value < 1 || value > 2147483647)
            throw RequestError(what + " takes D or D,E: whole numbers from 1 to 2147483647");
        return static_cast<std::int32_t>(value);
    };
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {divisor(text), 0};
    return {divisor(text.substr(0, comma)), divisor(text.substr(comma + 1))};
}

namespace {

PictureFormat FormatOf(const std::string& file) {
    if (const auto format = PictureFormatOf(file)) return *format;
    throw UsageError{"--out must name a " + ExtensionList(" or ") + " file"};
}

RenderRequest Parse(const std::vector<std::string>& args) {
    // CLI11 splits the arguments; each value is then read here, so that every
    // message and limit stays this program's own. A repeated option keeps its last value.
    CLI::App app{"", "hasse-render"};
    app.set_help_flag();  // answered before parsing, from the option table
    // Unknown options are left over rather than thrown, and a value left out
    // is read as this mark, so that both are said in this program's words.
    app.allow_extras();
    const std::string missing = "\x01missing";
    std::map<std::string, std::string> given;
    std::map<std::string, bool> flags;
    for (const RenderOption& option : kRenderOptions) {
        const std::string name(option.names.substr(option.names.rfind(' ') + 1));
        if (option.alone || name == "--") continue;
        if (option.value.empty()) {
            app.add_flag(name, flags[name]);
            continue;
        }
        app.add_option(name, given[name])
            ->expected(0, 1)
            ->default_str(missing)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    std::vector<std::string> numbers;
    app.add_option("N", numbers);
    // Only what comes before "--" is shown to CLI11: after it every argument
    // is N, even "--5" or "-x", which CLI11 would still read as options.
    const auto dashes = std::find(args.begin(), args.end(), std::string("--"));
    try {
        std::vector<std::string> reversed(std::make_reverse_iterator(dashes), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw UsageError{error.what()};  // what the table cannot foresee, such as --quiet=5
    }
    for (const std::string& extra : app.remaining()) throw UsageError{"unknown option " + extra};
    // In the order given, the first option whose value was left out.
    for (auto arg = args.begin(); arg != dashes; ++arg) {
        const std::string name = arg->substr(0, arg->find('='));
        if (const auto it = given.find(name); it != given.end() && app.count(name) > 0 && it->second == missing)
            throw UsageError{name + " needs a value"};
    }
    const bool quiet = flags["--quiet"];
    // Before "--", an argument that starts with - is an option, never N.
    for (const std::string& number : numbers)
        if (number.size() > 1 && number[0] == '-') throw UsageError{"unknown option " + number};
    if (dashes != args.end()) numbers.insert(numbers.end(), dashes + 1, args.end());

    RenderRequest options;
    options.numbers = numbers;
    options.quiet = quiet;
    const auto has = [&app](const char* name) { return app.count(name) > 0; };
    if (has("--display")) {
        const std::string& text = given["--display"];
        if (text.empty() || !std::all_of(text.begin(), text.end(), IsDecimalDigit)) {
            const auto list = ParseDisplayList(text);
            // Text that is no list at all is read as one display, with that message.
            if (!list && text.find_first_of(",-") == std::string::npos && Lower(text) != "all")
                ReadWhole(text, 1, kDisplayCount, "--display");
            if (!list)
                throw UsageError{"--display takes K from 1 to " + std::to_string(kDisplayCount) +
                                 ", a list such as 2,4,6, a range such as 1-" + std::to_string(kDisplayCount) +
                                 ", or all"};
            options.displays = *list;
            options.displayList = true;
        } else {
            options.display = ReadWhole(text, 1, kDisplayCount, "--display");
            options.displays = {options.display};
        }
    }
    if (has("--jobs")) options.jobs = ReadWhole(given["--jobs"], 1, kMaxJobs, "--jobs");
    if (has("--size")) {
        const std::string size = Lower(given["--size"]);
        const auto x = size.find('x');
        if (x == std::string::npos) throw UsageError{"--size takes WxH, such as 617x639"};
        options.width = ReadWhole(size.substr(0, x), 1, kMaxSide, "the width");
        options.height = ReadWhole(size.substr(x + 1), 1, kMaxSide, "the height");
    }
    if (has("--color")) options.screenColor = ReadColor(given["--color"], "--color");
    if (has("--out")) {
        options.out = given["--out"];
        options.format = FormatOf(*options.out);
    }
    if (has("--highlight")) options.highlight = ReadHighlight(given["--highlight"], "--highlight");
    if (has("--trace")) {
        options.trace = given["--trace"];
        if (options.trace->empty()) throw UsageError{"--trace needs a file name, or - for standard output"};
    }
    if (options.numbers.empty()) throw UsageError{"N is missing"};
    if (options.numbers.size() == 1 && !options.displayList && options.numbers[0] != "-" &&
        !NumberList::IsRange(options.numbers[0]))
        options.number = options.numbers[0];
    if (!options.out && !options.trace) throw UsageError{"nothing to do: give --out FILE, --trace FILE or both"};
    return options;
}

}  // namespace

ParsedArgs ParseRenderArgs(const std::vector<std::string>& args) {
    ParsedArgs parsed;
    for (const auto& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            parsed.action = ParsedArgs::Action::Help;
            return parsed;
        }
        if (arg == "--version") {
            parsed.action = ParsedArgs::Action::Version;
            return parsed;
        }
    }
    try {
        parsed.request = Parse(args);
    } catch (const UsageError& error) {
        parsed.action = ParsedArgs::Action::UsageError;
        parsed.message = error.what();
    }
    return parsed;
}

}  // namespace hasse
