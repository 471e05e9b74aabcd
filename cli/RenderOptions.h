// SPDX-License-Identifier: MIT
#pragma once
// The options of hasse-render, described once. `hasse-render --help`, the
// OPTIONS and SYNOPSIS of hasse-render(1) and the option words of the bash
// completion are all made from this table (the last two at build time, by
// hasse-render-doc), and man_options compares --help with the manual page.
//
// To add an option: add its row below (in the order --help lists it), then
// parse it in RenderArgs.cpp and, if its value can be completed, give it a case in
// data/hasse-render.bash.in. Nothing else repeats the option's text.
//
// Text is plain: hasse-render-doc sets option names in bold and the row's
// placeholders (the capitalised words of `value`, and N) in italics. What
// another table holds is named, not spelled out: @LAST_DISPLAY@ is the number
// of the last display, @DISPLAYS@ each display with what it draws, @FORMATS@
// each format's extension with its name (diagram/DisplayNames.h and
// formats/FormatTable.h); FilledText replaces them.

#include <span>
#include <string>
#include <string_view>

namespace hasse {

struct RenderOption {
    std::string_view names;    // "--out", or "-h, --help": short form first
    std::string_view value;    // the placeholder of its value, "" for none
    std::string_view help;     // what --help says, one line or a few sentences
    std::string_view details;  // said after it in the manual page only
    bool alone = false;        // used on its own (--help), not among the drawing options
};

inline constexpr RenderOption kRenderOptions[] = {
    {"--display", "K",
     "the display to draw, 1 to @LAST_DISPLAY@ (default 1); or several: a list such as 2,4,6, a range such as "
     "1-@LAST_DISPLAY@, or all",
     "The displays, as the window's buttons say: @DISPLAYS@."},
    {"--size", "WxH", "the drawing area in pixels, each side 1 to 16384 (default 617x639)", ""},
    {"--color", "RRGGBB|none",
     "the screen colour, the background of the diagram, as six hex digits with or without a leading # "
     "(default ff0000, red); none leaves the background and the label boxes unfilled",
     ""},
    {"--highlight", "D[,E]",
     "with D, light the divisors and multiples of D; with D,E, mark gcd(D, E) and lcm(D, E) and light the "
     "interval between them",
     "D and E must divide N; a number that does not is a usage error."},
    {"--out", "FILE", "write the picture in the format its extension names, in any case: @FORMATS@",
     "The PNG is the drawing area of "
     "the window pixel for pixel; the TikZ picture needs the tikz package of LaTeX; the Graphviz file is the divisor "
     "graph, which keeps every divisor where the display puts it when drawn with neato -n2. The web page is one file "
     "that loads nothing "
     "from anywhere: the picture as SVG with the Tahoma digits it uses, which a click lights as in the window; "
     "--highlight is what it shows lit when it opens, and --trace then writes the plain press it draws."},
    {"--trace", "FILE", "write the canvas operations, one a line ('-' for standard output)",
     "Without --out the trace is measured as the PNG would be, and nothing is painted."},
    {"--jobs", "K",
     "draw up to K pictures at once (default: the number of cores); never more than the cores, nor than the "
     "memory free holds",
     "The memory free is the least of the system's available memory, the control group's limit less what it uses "
     "and the address-space limit (ulimit -v) less what is mapped; three quarters of it is shared among the pictures "
     "drawn at once, each taking what its size and format need (a PNG about 5.5 bytes a pixel). Each file is still "
     "written whole or not at all, byte for byte as a run of one picture writes it, and the messages come in the "
     "order of the list."},
    {"--quiet", "",
     "show no progress bar (a run of many pictures shows one on standard error when it is a "
     "terminal)",
     ""},
    {"--", "", "end the options: what follows is N, even when it starts with -", ""},
    {"-h, --help", "", "print this help and exit with 0", "", true},
    {"--version", "", "print the version and exit with 0", "", true},
};

// The whole text of `hasse-render --help`.
std::string RenderUsage();

// The manual page's SYNOPSIS lines and OPTIONS entries, in scdoc.
std::string RenderManualSynopsis();
std::string RenderManualOptions();

// The option words the completion offers, separated by spaces.
std::string RenderOptionWords();

// What --display takes, for the completion: "1 2 3 4 5 6 all 1-6".
std::string RenderDisplayWords();

// An option's text with what it names from the other tables filled in.
std::string FilledText(std::string_view text);

}  // namespace hasse
