// SPDX-License-Identifier: MIT
#pragma once
// The command-line renderer: draws displays of one N or of many into files of
// any format of formats/Formats.h, and/or prints their canvas operations as
// traces. Needs a Qt GUI application.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace hasse {

// Runs `hasse-render` with the arguments after the program name. Returns the
// exit status: 0 done, 1 N is not an integer or a file could not be written,
// 2 usage error.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Where a run reads N for "-" and whether its standard error is a terminal,
// on which a batch shows its progress: one that can redraw a line, or a
// plain one (TERM=dumb), and its width.
struct RenderStreams {
    std::istream* in = nullptr;
    bool errIsTerminal = false;
    bool errIsPlain = false;
    std::function<int()> errColumns;
};
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const RenderStreams& streams);

// The same for an argument list already read by ParseRenderArgs.
struct ParsedArgs;
int RunRender(const ParsedArgs& parsed, std::ostream& out, std::ostream& err, const RenderStreams& streams);

}  // namespace hasse
