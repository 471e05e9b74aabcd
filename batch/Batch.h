// SPDX-License-Identifier: MIT
#pragma once
// The pictures of one run of hasse-render, one or many: a list of N, a list
// of displays, file names made from a pattern, drawn on the cores the memory
// allows, with the messages in the order of the list. One picture is a list
// of one, with the same messages.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/NamePatterns.h"
#include "batch/NumberList.h"
#include "diagram/Highlight.h"
#include "formats/Formats.h"

namespace hasse {

struct BatchOptions {
    std::vector<std::string> numbers;  // as given on the command line
    std::istream* input = nullptr;     // read for "-"
    std::vector<int> displays;
    Picture look;  // the size, colours and highlight of every picture
    std::optional<std::string> out, trace;
    PictureFormat format = PictureFormat::Png;
    int jobs = 0;                          // pictures drawn at once at most; 0: one a core
    bool progress = false;                 // a progress bar on `err`, a terminal
    bool plainProgress = false;            // a terminal that cannot move the cursor: plain lines
    std::function<int()> terminalColumns;  // its width now, 0 when unknown
    std::string usage;                     // said after a usage error
};

// Why the names would not tell the pictures apart (a name without {n} for
// many N, without {display} for many displays, "-" for many traces, the
// picture of one and the trace of another on one name), or "".
std::string BatchNamingProblem(const BatchOptions& options);

// Draws every picture of the list. Each picture's files are written whole
// and together, or none of them; a bad N or a file that cannot be written
// is reported with its place and the run goes on. Returns 0, or 1 when any
// picture failed, which the last line of `err` counts when there are many;
// for one picture, a --highlight number that does not divide N is a usage
// error (2, followed by `usage`).
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

// Why the highlight cannot be drawn on N, in `what`'s words ("--highlight: 7
// does not divide N = 360"), or "" when it can; the Python module asks it too.
std::string HighlightProblem(std::int32_t N, const Highlight& highlight, const std::string& what);

// How many pictures of `options` are drawn at once: --jobs or the cores,
// no more than the cores, and no more than the memory free holds.
int ConcurrentPictures(const BatchOptions& options);

}  // namespace hasse
