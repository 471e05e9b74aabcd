// SPDX-License-Identifier: MIT
#pragma once
// hasse-render's argument list read into what the run asks for, and nothing
// else: no file is opened, looked at or written, so that any list may be
// read (the fuzz target reads lists made up at random). What needs the file
// system, such as whether --out and --trace name one file, RunRender checks.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram/Highlight.h"
#include "formats/Formats.h"
#include "vcl/Graphics.h"

namespace hasse {

inline constexpr int kMaxSide = 16384;  // pixels, each side
inline constexpr int kMaxJobs = 256;

struct RenderRequest {
    int display = 1;
    int width = 617, height = 639;
    vcl::TColor screenColor = vcl::clRed;
    std::optional<std::string> out, trace;
    std::optional<std::string> number;
    // A batch: several N or ranges or "-", or a list of displays.
    std::vector<std::string> numbers;
    std::vector<int> displays = {1};
    bool displayList = false;
    int jobs = 0;  // the number of cores
    bool quiet = false;
    PictureFormat format = PictureFormat::Png;
    Highlight highlight;
};

struct ParsedArgs {
    enum class Action { Draw, Help, Version, UsageError };
    Action action = Action::Draw;
    RenderRequest request;  // for Draw
    std::string message;    // for UsageError: the line after "hasse-render: "
};

ParsedArgs ParseRenderArgs(const std::vector<std::string>& args);

// One value of a request read from its text, by the rules and in the words of
// hasse-render's messages, `what` naming the value ("--display", or "display"
// for the Python module, which reads its keywords through these too).
struct RequestError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
// Plain decimal digits from `low` to `high`: "WHAT must be a whole number from LOW to HIGH".
int ReadWhole(const std::string& text, int low, int high, const std::string& what);
// Six hex digits RRGGBB, a # before them allowed, or "none" (any case) for clNone.
vcl::TColor ReadColor(std::string text, const std::string& what);
// "D" or "D,E", each from 1 to 2147483647.
Highlight ReadHighlight(const std::string& text, const std::string& what);

}  // namespace hasse
