// SPDX-License-Identifier: MIT
#include "cli/Render.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "batch/Batch.h"
#include "batch/Progress.h"
#include "cli/RenderArgs.h"
#include "cli/RenderOptions.h"
#include "formats/Formats.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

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

// Why SOURCE_DATE_EPOCH cannot date a PDF, or "": it must be whole seconds
// from 1970 to the last second of 9999, the last year a PDF date holds.
std::string EpochProblem() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return "";
    const std::string value(text);
    constexpr long long kLast = 253402300799;  // 9999-12-31 23:59:59 UTC
    long long seconds = 0;
    bool whole = value.size() <= 15;
    for (const char c : value) {
        whole = whole && c >= '0' && c <= '9';
        if (whole) seconds = seconds * 10 + (c - '0');
    }
    if (whole && seconds <= kLast) return "";
    return "SOURCE_DATE_EPOCH must be whole seconds from 0 to " + std::to_string(kLast) + ", not '" +
           vcl::QuotedText(value) + "'";
}

}  // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunRender(args, out, err, RenderStreams{&std::cin, false});
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const RenderStreams& streams) {
    return RunRender(ParseRenderArgs(args), out, err, streams);
}

int RunRender(const ParsedArgs& parsed, std::ostream& out, std::ostream& err, const RenderStreams& streams) {
    switch (parsed.action) {
        case ParsedArgs::Action::Help:
        case ParsedArgs::Action::Version:
            out << (parsed.action == ParsedArgs::Action::Help
                        ? RenderUsage()
                        : "hasse-render " HASSE_VERSION
                          "\nCopyright (C) 2026 The Hasse developers\n"
                          "License MIT: <https://opensource.org/licenses/MIT>\n"
                          "The web pages it writes carry a subset of Wine's Tahoma, under the LGPL 2.1 or later.\n");
            // A help nobody can read is a failure (a full disk, a closed pipe).
            if (out.flush()) return 0;
            err << "hasse-render: cannot write to standard output\n";
            return 1;
        case ParsedArgs::Action::UsageError:
            err << "hasse-render: " << Printable(parsed.message) << '\n' << RenderUsage();
            return 2;
        case ParsedArgs::Action::Draw: break;
    }
    const RenderRequest& options = parsed.request;
    if (options.out && options.trace && *options.trace != "-" && SameFile(*options.out, *options.trace)) {
        err << "hasse-render: --out and --trace name the same file\n" << RenderUsage();
        return 2;
    }
    // One picture is a list of one: the same reading, drawing and messages.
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
    batch.jobs = options.jobs;
    batch.progress = streams.errIsTerminal && !options.quiet;
    batch.plainProgress = streams.errIsPlain;
    batch.terminalColumns = streams.errColumns;
    batch.usage = RenderUsage();
    if (const std::string problem = BatchNamingProblem(batch); !problem.empty()) {
        err << "hasse-render: " << Printable(problem) << '\n' << RenderUsage();
        return 2;
    }
    // A date that is out of range or no number is refused, never written wrong or left out unsaid.
    if (batch.out && batch.format == PictureFormat::Pdf)
        if (const std::string problem = EpochProblem(); !problem.empty()) {
            err << "hasse-render: " << Printable(problem) << '\n';
            return 1;
        }
    return RunBatch(batch, out, err);
}

}  // namespace hasse
