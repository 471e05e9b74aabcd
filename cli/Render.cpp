// SPDX-License-Identifier: MIT
#include "cli/Render.h"

#include <QByteArray>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <sstream>
#include <thread>

#include "batch/Batch.h"
#include "cli/RenderArgs.h"
#include "cli/RenderOptions.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "formats/Formats.h"
#include "lattice/DivisorLevels.h"
#include "outputs/StagedOutputs.h"
#include "vcl/RecordingCanvas.h"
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

int RunBatchOf(const RenderRequest& options, std::ostream& out, std::ostream& err, const RenderStreams& streams) {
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
    batch.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    batch.progress = streams.errIsTerminal && !options.quiet;
    if (const std::string problem = BatchNamingProblem(batch); !problem.empty()) {
        err << "hasse-render: " << problem << '\n' << RenderUsage();
        return 2;
    }
    return RunBatch(batch, out, err);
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
                        : "hasse-render " HASSE_VERSION "\nCopyright (C) 2026 The Hasse developers\n"
                          "License MIT: <https://opensource.org/licenses/MIT>\n"
                          "The web pages it writes carry a subset of Wine's Tahoma, under the LGPL 2.1 or later.\n");
            // A help nobody can read is a failure (a full disk, a closed pipe).
            if (out.flush()) return 0;
            err << "hasse-render: cannot write to standard output\n";
            return 1;
        case ParsedArgs::Action::UsageError:
            err << "hasse-render: " << parsed.message << '\n' << RenderUsage();
            return 2;
        case ParsedArgs::Action::Draw: break;
    }
    const RenderRequest& options = parsed.request;
    if (options.out && options.trace && *options.trace != "-" && SameFile(*options.out, *options.trace)) {
        err << "hasse-render: --out and --trace name the same file\n" << RenderUsage();
        return 2;
    }
    if (!options.number) return RunBatchOf(options, out, err, streams);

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
    std::vector<vcl::TCanvasOp> ops;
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
