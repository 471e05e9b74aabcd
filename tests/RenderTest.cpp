// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QImage>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch/Progress.h"
#include "cli/Render.h"
#include "cli/RenderOptions.h"
#include "diagram/DisplayNames.h"
#include "diagram/Highlight.h"
#include "formats/FormatTable.h"
#include "formats/Formats.h"
#include "outputs/StagedOutputs.h"
#include "support/Files.h"
#include "support/RenderRun.h"
#include "vcl/Graphics.h"
#include "vcl/Words.h"

namespace hasse {
namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ReadFile;
using test_support::Render;
using test_support::RenderRun;

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }
    test_support::TempDir temp;
    const fs::path dir = temp.path();
};

TEST_F(RenderTest, TraceIsTheFirstDisplayAfterStartUp) {
    const RenderRun run = Render({"--display", "2", "--trace", "-", "210"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"Brush.Color ff0000", "Brush.Style bsSolid", "Rectangle 0 0 617 639",
                                        "Pen.Color 0000ff", "Font.Size 18", "MoveTo 308 106", "LineTo 123 212"}));
    EXPECT_EQ(Count(lines, "LineTo "), 32);
    EXPECT_EQ(Count(lines, "TextOut "), 16);
    EXPECT_EQ(Count(lines, "Rectangle "), 17);  // the frame and one box per label
    // TextOut x y w h text, centred on its row and column.
    for (const auto& line : lines)
        if (line.rfind("TextOut ", 0) == 0) {
            std::istringstream in(line.substr(8));
            int x, y, w, h;
            std::string text;
            in >> x >> y >> w >> h >> text;
            EXPECT_EQ(text, "210");
            EXPECT_EQ(x, 308 - w / 2);
            EXPECT_EQ(y, 106 - h / 2);
            EXPECT_GT(w, 0);
            break;
        }
}

TEST_F(RenderTest, SizeAndColourOptions) {
    const RenderRun run = Render({"--size", "900x500", "--color=00ff80", "--trace=-", "--display=5", "30"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    EXPECT_EQ(lines[0], "Brush.Color 00ff80");
    EXPECT_EQ(lines[2], "Rectangle 0 0 900 500");
}

TEST_F(RenderTest, NoBackgroundColourInTheTraceAndTheFiles) {
    const RenderRun run = Render({"--color", "none", "--display", "2", "--trace", "-", "30"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    EXPECT_EQ(lines[0], "Brush.Color none");
    EXPECT_EQ(Count(lines, "TextOut "), 8);
    const fs::path png = dir / "n.png", tex = dir / "n.tex";
    ASSERT_EQ(Render({"--color=NONE", "--out", png.string(), "30"}).status, 0);
    EXPECT_EQ(qAlpha(QImage(QString::fromStdString(png.string())).pixel(300, 5)), 0);
    ASSERT_EQ(Render({"--color", "none", "--out", tex.string(), "30"}).status, 0);
    EXPECT_NE(ReadFile(tex).find("\\begin{tikzpicture}"), std::string::npos);
}

TEST_F(RenderTest, SizeSpellings) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--size", "617x639"}, "Rectangle 0 0 617 639"},
        {{"--size", "617X639"}, "Rectangle 0 0 617 639"},
        {{"--size=900x500"}, "Rectangle 0 0 900 500"},
        {{"--size", "1x16384"}, "Rectangle 0 0 1 16384"},
    };
    for (const auto& [size, rectangle] : cases) {
        std::vector<std::string> args = size;
        args.insert(args.end(), {"--trace", "-", "7"});
        const RenderRun run = Render(args);
        ASSERT_EQ(run.status, 0) << size.back() << ": " << run.err;
        EXPECT_EQ(Lines(run.out)[2], rectangle) << size.back();
    }
}

// After "--" every argument is N, whatever it starts with: read as the input
// box reads it, a negative N drawing 1 and anything else refused as no integer.
TEST_F(RenderTest, EverythingAfterDoubleDashIsN) {
    const struct {
        std::vector<std::string> after;
        int status;
        std::string message;
    } cases[] = {
        {{"-5"}, 0, ""},
        {{"-$10"}, 0, ""},
        {{"-0x7fffffff"}, 0, ""},
        {{"--5"}, 1, "hasse-render: '--5' is not a valid integer value\n"},
        {{"-x"}, 1, "hasse-render: '-x' is not a valid integer value\n"},
        {{"--"}, 1, "hasse-render: '--' is not a valid integer value\n"},
        {{"--trace"}, 1, "hasse-render: '--trace' is not a valid integer value\n"},
        {{"--help"}, 1, "hasse-render: '--help' is not a valid integer value\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--trace", "-", "--"};
        args.insert(args.end(), c.after.begin(), c.after.end());
        const RenderRun run = Render(args);
        EXPECT_EQ(run.status, c.status) << c.after[0];
        EXPECT_EQ(run.err, c.message) << c.after[0];
        if (c.status != 0) continue;
        const auto lines = Lines(run.out);
        EXPECT_EQ(Count(lines, "LineTo "), 0) << c.after[0];
        ASSERT_EQ(Count(lines, "TextOut "), 1) << c.after[0];
        EXPECT_NE(lines.back().find(" 1"), std::string::npos) << c.after[0];
    }
    // Before "--", an argument that starts with - is still an option.
    EXPECT_EQ(Render({"--trace", "-", "--5"}).status, 2);
    EXPECT_EQ(Render({"--trace", "-", "6", "--", "-x"}).status, 2) << "two N for one trace";
}

TEST_F(RenderTest, PictureFormatsByExtension) {
    const fs::path png = dir / "d.png", svg = dir / "d.SVG", pdf = dir / "d.pdf";
    for (const fs::path& file : {png, svg, pdf}) {
        const RenderRun run = Render({"--display", "4", "--out", file.string(), "360"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(617, 639));
    EXPECT_EQ(image.dotsPerMeterX(), 3780);
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(0, 300) & 0xFFFFFF, 0x000000u) << "first display: outline in the default black pen";
    const std::string svgText = ReadFile(svg);
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(svgText.find("viewBox=\"0 0 617 639\""), std::string::npos);
    EXPECT_EQ(ReadFile(pdf).rfind("%PDF", 0), 0u);
}

TEST_F(RenderTest, EveryDeviceLaysOutTheSame) {
    const RenderRun png = Render({"--display", "2", "--out", (dir / "a.png").string(), "--trace", "-", "1745944200"});
    const RenderRun svg = Render({"--display", "2", "--out", (dir / "a.svg").string(), "--trace", "-", "1745944200"});
    const RenderRun pdf = Render({"--display", "2", "--out", (dir / "a.pdf").string(), "--trace", "-", "1745944200"});
    const RenderRun tex = Render({"--display", "2", "--out", (dir / "a.tex").string(), "--trace", "-", "1745944200"});
    ASSERT_EQ(png.status, 0);
    EXPECT_EQ(png.out, svg.out);
    EXPECT_EQ(png.out, pdf.out);
    EXPECT_EQ(png.out, tex.out);
    const fs::path trace = dir / "trace.txt";
    ASSERT_EQ(Render({"--display", "2", "--trace", trace.string(), "1745944200"}).status, 0);
    EXPECT_EQ(ReadFile(trace), png.out);
}

TEST_F(RenderTest, BadNumberWritesNothing) {
    const fs::path kept = dir / "kept.png", fresh = dir / "fresh.svg", trace = dir / "trace.txt";
    { std::ofstream(kept) << "old"; }
    for (const std::string text : {"abc", "", "12 ", "2147483648", "-2147483649"}) {
        const RenderRun run = Render({"--out", kept.string(), "--trace", trace.string(), "--", text});
        EXPECT_EQ(run.status, 1) << text;
        EXPECT_EQ(run.err, "hasse-render: '" + text + "' is not a valid integer value\n");
        EXPECT_EQ(Render({"--out", fresh.string(), "--", text}).status, 1);
    }
    EXPECT_EQ(ReadFile(kept), "old");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(trace));
}

TEST_F(RenderTest, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--trace", "-"},
        {"210"},
        {"--display", "7", "--trace", "-", "210"},
        {"--display", "0", "--trace", "-", "210"},
        {"--display", "--trace", "-", "210"},
        {"--size", "0x5", "--trace", "-", "210"},
        {"--size", "5x0", "--trace", "-", "210"},
        {"--size", "600", "--trace", "-", "210"},
        {"--size", "99999x5", "--trace", "-", "210"},
        {"--color", "12345", "--trace", "-", "210"},
        {"--color", "gg0000", "--trace", "-", "210"},
        {"--out", "x.gif", "210"},
        {"--frobnicate", "--trace", "-", "210"},
        {"--trace", "-", "210", "211"},
        {"--trace", "-", "-5"},
        {"--trace"},
    };
    for (const auto& args : cases) {
        const RenderRun run = Render(args);
        std::string joined;
        for (const auto& a : args) joined += a + ' ';
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_NE(run.err.find("usage: hasse-render"), std::string::npos) << joined;
        EXPECT_TRUE(run.out.empty()) << joined;
    }
}

// Each argument list gives its exit status and, exactly, the first line it
// writes to standard error; a usage error is followed by the usage.
TEST_F(RenderTest, Messages) {
    const std::string usage = "usage: hasse-render";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string longN = "1" + std::string(99998, '0') + "7";
    const Case cases[] = {
        {{"--trace", "-"}, 2, "hasse-render: N is missing"},
        {{"210"}, 2, "hasse-render: nothing to do: give --out FILE, --trace FILE or both"},
        {{"--trace", "-", "210", "211"},
         2,
         "hasse-render: --trace - writes one trace; give a file name with {n} and {display} instead"},
        {{"--trace"}, 2, "hasse-render: --trace needs a value"},
        {{"--trace", "", "210"}, 2, "hasse-render: --trace needs a file name, or - for standard output"},
        {{"--frobnicate", "--trace", "-", "210"}, 2, "hasse-render: unknown option --frobnicate"},
        {{"--\x1b]0;x\x07", "--trace", "-", "210"}, 2, "hasse-render: unknown option --\\x1b]0;x\\x07"},
        {{"--display", "7", "--trace", "-", "210"}, 2, "hasse-render: --display must be a whole number from 1 to 6"},
        {{"--display", "0000007", "--trace", "-", "210"},
         2,
         "hasse-render: --display must be a whole number from 1 to 6"},
        {{"--display", "99999999999999999999", "--trace", "-", "210"},
         2,
         "hasse-render: --display must be a whole number from 1 to 6"},
        {{"--display", "+3", "--trace", "-", "210"}, 2, "hasse-render: --display must be a whole number from 1 to 6"},
        {{"--size", "600", "--trace", "-", "210"}, 2, "hasse-render: --size takes WxH, such as 617x639"},
        {{"--size", "0x5", "--trace", "-", "210"}, 2, "hasse-render: the width must be a whole number from 1 to 16384"},
        {{"--size", "5x0", "--trace", "-", "210"},
         2,
         "hasse-render: the height must be a whole number from 1 to 16384"},
        {{"--size", "5x16385", "--trace", "-", "210"},
         2,
         "hasse-render: the height must be a whole number from 1 to 16384"},
        {{"--color", "12345", "--trace", "-", "210"}, 2, "hasse-render: --color takes six hex digits, RRGGBB, or none"},
        {{"--color", "1234567", "--trace", "-", "210"},
         2,
         "hasse-render: --color takes six hex digits, RRGGBB, or none"},
        {{"--color", "#1234567", "--trace", "-", "210"},
         2,
         "hasse-render: --color takes six hex digits, RRGGBB, or none"},
        {{"--out", "x.gif", "210"}, 2, "hasse-render: --out must name a .png, .svg, .pdf, .tex, .dot or .html file"},
        {{"--highlight", "0", "--trace", "-", "360"},
         2,
         "hasse-render: --highlight takes D or D,E: whole numbers from 1 to 2147483647"},
        {{"--highlight", "000000000002147483648", "--trace", "-", "360"},
         2,
         "hasse-render: --highlight takes D or D,E: whole numbers from 1 to 2147483647"},
        {{"--highlight", "7", "--trace", "-", "360"}, 2, "hasse-render: --highlight: 7 does not divide N = 360"},
        {{"--highlight", "2", "--trace", "-", "1"}, 2, "hasse-render: --highlight: 2 does not divide N = 1"},
        // Only 1 is drawn for N < 1, whatever divides N.
        {{"--highlight", "6", "--trace", "-", "--", "-12"},
         2,
         "hasse-render: --highlight: only 1 is drawn for N = -12"},
        {{"--highlight", "6", "--trace", "-", "0"}, 2, "hasse-render: --highlight: only 1 is drawn for N = 0"},
        {{"--highlight", "2", "--trace", "-", "--", "-2147483648"},
         2,
         "hasse-render: --highlight: only 1 is drawn for N = -2147483648"},
        {{"--out", "o.png", "--trace", "o.png", "210"}, 2, "hasse-render: --out and --trace name the same file"},
        {{"--out", "o.png", "--trace", (dir / "o.png").string(), "210"},
         2,
         "hasse-render: --out and --trace name the same file"},
        {{"--trace", "-", "abc"}, 1, "hasse-render: 'abc' is not a valid integer value"},
        {{"--trace", "-", longN},
         1,
         "hasse-render: '1" + std::string(29, '0') + "…" + std::string(28, '0') + "7' is not a valid integer value"},
        // Leading zeros are taken as N takes them.
        {{"--display", "0000001", "--size", "0000010x0010", "--highlight", "00000000006", "--trace", "-", "12"}, 0, ""},
        {{"--highlight", "1", "--trace", "-", "--", "-12"}, 0, ""},
    };
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    for (const Case& c : cases) {
        const RenderRun run = Render(c.args);
        std::string joined;
        for (const auto& a : c.args) joined += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + ' ';
        EXPECT_EQ(run.status, c.status) << joined;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << joined;
        if (c.status == 2) {
            EXPECT_EQ(run.err.substr(run.err.find('\n') + 1, usage.size()), usage) << joined;
        }
        if (c.status != 0) {
            EXPECT_TRUE(run.out.empty()) << joined;
            EXPECT_FALSE(fs::exists(dir / "o.png")) << joined;
        }
    }
    fs::current_path(home);
}

// Reads "TextOut x y w h text" lines of a trace: the cell of each label.
std::map<std::string, std::array<int, 4>> CellsOf(const std::string& trace) {
    std::map<std::string, std::array<int, 4>> cells;
    for (const auto& line : Lines(trace))
        if (line.rfind("TextOut ", 0) == 0) {
            std::istringstream in(line.substr(8));
            std::array<int, 4> cell{};
            std::string text;
            in >> cell[0] >> cell[1] >> cell[2] >> cell[3] >> text;
            cells[text] = cell;
        }
    return cells;
}

TEST_F(RenderTest, HighlightInEveryFormat) {
    const HighlightColors colors = HighlightColorsFor(vcl::clRed);
    const RenderRun plain = Render({"--display", "2", "--trace", "-", "360"});
    const auto cells = CellsOf(plain.out);
    const fs::path png = dir / "h.png", svg = dir / "h.svg", pdf = dir / "h.pdf";
    std::string trace;
    for (const fs::path& file : {png, svg, pdf}) {
        const RenderRun run =
            Render({"--display", "2", "--highlight", "12", "--out", file.string(), "--trace", "-", "360"});
        ASSERT_EQ(run.status, 0) << run.err;
        if (!trace.empty()) {
            EXPECT_EQ(run.out, trace) << "every device draws the same lit picture";
        }
        trace = run.out;
    }
    EXPECT_EQ(CellsOf(trace), cells) << "the lit picture keeps every label where it was";
    const QImage image(QString::fromStdString(png.string()));
    // Inside the box, just left or right of the text cell: clear of the glyphs.
    auto at = [&image](const std::array<int, 4>& c, bool right) {
        return image.pixel(right ? c[0] + c[2] : c[0] - 1, c[1] + c[3] / 2) & 0xFFFFFF;
    };
    EXPECT_EQ(at(cells.at("6"), false), vcl::RgbHex(colors.divisors));
    EXPECT_EQ(at(cells.at("360"), false), vcl::RgbHex(colors.multiples));
    EXPECT_EQ(at(cells.at("12"), false), vcl::RgbHex(colors.divisors));
    EXPECT_EQ(at(cells.at("12"), true), vcl::RgbHex(colors.multiples));
    EXPECT_EQ(at(cells.at("5"), false), 0xFF0000u);
    EXPECT_NE(ReadFile(svg).find("#" + vcl::ColorToHexString(colors.divisors)), std::string::npos);
    EXPECT_EQ(ReadFile(pdf).rfind("%PDF", 0), 0u);
    EXPECT_NE(ReadFile(pdf),
              (Render({"--display", "2", "--out", (dir / "p.pdf").string(), "360"}), ReadFile(dir / "p.pdf")));

    // Two divisors: the lit parts of the long lattice lines are clipped redraws.
    const RenderRun pair = Render({"--display", "6", "--highlight", "180,2450", "--trace", "-", "9261000"});
    ASSERT_EQ(pair.status, 0) << pair.err;
    EXPECT_GT(Count(Lines(pair.out), "SetClipRect "), 0);
    EXPECT_EQ(Count(Lines(pair.out), "SetClipRect "), Count(Lines(pair.out), "ResetClip"));
    EXPECT_EQ(Count(Lines(plain.out), "SetClipRect "), 0);
}

TEST_F(RenderTest, HighlightMustNameDivisorsOfN) {
    struct {
        std::string N, highlight, message;
    } const cases[] = {
        {"360", "7", "--highlight: 7 does not divide N = 360"},
        {"360", "12,7", "--highlight: 7 does not divide N = 360"},
        {"360", "720", "--highlight: 720 does not divide N = 360"},
        {"1", "2", "--highlight: 2 does not divide N = 1"},
        {"360", "0", "--highlight takes D or D,E"},
        {"360", "x", "--highlight takes D or D,E"},
        {"360", "12,", "--highlight takes D or D,E"},
        {"360", "-12", "--highlight takes D or D,E"},
        {"360", "2147483648", "--highlight takes D or D,E"},
    };
    for (const auto& c : cases) {
        const RenderRun run = Render({"--highlight", c.highlight, "--trace", "-", c.N});
        EXPECT_EQ(run.status, 2) << c.highlight;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << c.highlight;
    }
    EXPECT_EQ(Render({"--highlight", "2147483647", "--trace", "-", "2147483647"}).status, 0);
    EXPECT_EQ(Render({"--highlight", "1", "--trace", "-", "1"}).status, 0);
}

// A trace alone is measured, never painted, so it reaches the largest
// sizes; the smallest are also painted and encoded, in every display.
TEST_F(RenderTest, ExtremeSizesTraceEveryDisplayAndTheSmallestPaint) {
    for (const char* size : {"1x1", "7x7", "100x50", "4000x3000"})
        for (const char* N : {"210", "1745944200", "9261000"})
            for (int display = 1; display <= 6; ++display) {
                const RenderRun run = Render({"--display", std::to_string(display), "--size", size, "--trace", "-", N});
                ASSERT_EQ(run.status, 0) << size << " " << N << " " << display << run.err;
                EXPECT_NE(run.out.find("TextOut"), std::string::npos);
            }
    for (const auto& [size, extent] : {std::pair{"1x1", QSize(1, 1)}, std::pair{"7x7", QSize(7, 7)}})
        for (int display = 1; display <= 6; ++display) {
            const fs::path png = dir / ("d" + std::to_string(display) + "-" + size + ".png");
            ASSERT_EQ(
                Render({"--display", std::to_string(display), "--size", size, "--out", png.string(), "2520"}).status,
                0);
            EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), extent) << display;
        }
}

TEST_F(RenderTest, HelpAndVersion) {
    const RenderRun help = Render({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: hasse-render", 0), 0u);
    // Within 79 columns, so that no line wraps on an 80-column terminal.
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    const RenderRun version = Render({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              "hasse-render 1.0.0\nCopyright (C) 2026 The Hasse developers\n"
              "License MIT: <https://opensource.org/licenses/MIT>\n"
              "The web pages it writes carry a subset of Wine's Tahoma, under the LGPL 2.1 or later.\n");
}

// The option table that --help and the manual page are made from names only
// options the parser knows, and --help lists every one of them.
TEST_F(RenderTest, EveryDescribedOptionIsParsed) {
    const std::string help = Render({"--help"}).out;
    for (const auto& option : kRenderOptions) {
        const std::string name(option.names.substr(option.names.rfind(' ') + 1));
        const RenderRun run = Render({name});
        EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << name << ": " << run.err;
        EXPECT_NE(help.find("  " + std::string(option.names) + (option.value.empty() ? "" : " ")), std::string::npos)
            << name;
    }
}

// The help names every display and every format from their tables, and
// leaves no name of a table unfilled.
TEST_F(RenderTest, HelpAndManualNameEveryDisplayAndFormat) {
    std::string help;  // its lines joined, as one run of words
    std::istringstream words(Render({"--help"}).out);
    for (std::string word; words >> word;) help += (help.empty() ? "" : " ") + word;
    const std::string manual = RenderManualOptions();
    EXPECT_EQ(help.find('@'), std::string::npos) << help;
    EXPECT_EQ(manual.find('@'), std::string::npos) << manual;
    EXPECT_NE(help.find("1 to " + std::to_string(kDisplayCount) + " (default 1)"), std::string::npos) << help;
    for (const FormatName& format : kFormats)
        EXPECT_NE(help.find(std::string(format.extension) + ", " + vcl::InRunningText(format.description)),
                  std::string::npos)
            << format.extension;
    for (int k = 1; k <= kDisplayCount; ++k)
        EXPECT_NE(manual.find(std::to_string(k) + ", " + vcl::InRunningText(kDisplayNames[k - 1].hint)),
                  std::string::npos)
            << k;
}

TEST_F(RenderTest, UnwritableTargetsExitOne) {
    const std::string missing = (dir / "missing").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--out", missing + "/d.png", "210"},
        {"--out", missing + "/d.svg", "210"},
        {"--out", missing + "/d.pdf", "210"},
        {"--trace", missing + "/t.txt", "210"},
        {"--out", (dir / "d.png").string(), "--trace", missing + "/t.txt", "210"},
    };
    for (const auto& args : cases) {
        const RenderRun run = Render(args);
        EXPECT_EQ(run.status, 1) << args[1];
        EXPECT_NE(run.err.find("cannot write " + missing), std::string::npos) << args[1] << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << args[1];
    }
}

// ---- formats ----------------------------------------------------------

// The PDF page is the drawing area exactly, at 0.75 pt a pixel, whatever its
// sides; pdfinfo reads it without a complaint and pdftoppm at 96 dpi gives
// back the pixels. The same command gives the same bytes.
TEST_F(RenderTest, PdfPageIsExactAndReproducible) {
    struct {
        const char* size;
        const char* points;
    } const cases[] = {
        {"617x639", "462.75 x 479.25 pts"}, {"1x1", "0.75 x 0.75 pts"},      {"3x5", "2.25 x 3.75 pts"},
        {"133x134", "99.75 x 100.5 pts"},   {"16384x1", "12288 x 0.75 pts"}, {"400x300", "300 x 225 pts"},
    };
    // dpkg-buildpackage and most build tools export the date; the first
    // pictures are made without it.
    unsetenv("SOURCE_DATE_EPOCH");
    const fs::path pdf = dir / "p.pdf", again = dir / "q.pdf";
    for (const auto& c : cases) {
        ASSERT_EQ(Render({"--display", "2", "--size", c.size, "--out", pdf.string(), "360"}).status, 0) << c.size;
        const std::string info = (dir / "info.txt").string();
        ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' >'" + info + "' 2>&1").c_str()), 0) << c.size;
        const std::string text = ReadFile(info);
        EXPECT_NE(text.find("Page size:       " + std::string(c.points) + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Error"), std::string::npos) << text;
        EXPECT_EQ(text.find("CreationDate"), std::string::npos) << "no clock in the file: " << text;
        ASSERT_EQ(Render({"--display", "2", "--size", c.size, "--out", again.string(), "360"}).status, 0);
        EXPECT_EQ(ReadFile(again), ReadFile(pdf)) << c.size;
    }
    ASSERT_EQ(Render({"--size", "617x639", "--out", pdf.string(), "360"}).status, 0);
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && pdftoppm -r 96 -png p.pdf page").c_str()), 0);
    EXPECT_EQ(QImage(QString::fromStdString((dir / "page-1.png").string())).size(), QSize(617, 639));

    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    ASSERT_EQ(Render({"--out", pdf.string(), "360"}).status, 0);
    ASSERT_EQ(Render({"--out", again.string(), "360"}).status, 0);
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(ReadFile(again), ReadFile(pdf));
    EXPECT_NE(ReadFile(pdf).find("/CreationDate (D:20231114221320Z)"), std::string::npos);
}

// SOURCE_DATE_EPOCH dates a PDF when it is whole seconds up to the end of
// 9999, and is refused in one line otherwise; no other format reads it.
TEST_F(RenderTest, SourceDateEpochIsADateOrRefused) {
    const fs::path pdf = dir / "d.pdf", png = dir / "d.png";
    const struct {
        std::string epoch, date;  // "" for a refusal
    } cases[] = {
        {"0", "D:19700101000000Z"},
        {"0001700000000", "D:20231114221320Z"},
        {"253402300799", "D:99991231235959Z"},
        {"253402300800", ""},
        {"99999999999999999999", ""},
        {"abc", ""},
        {"-1", ""},
        {"+5", ""},
        {"1e9", ""},
        {" 5", ""},
        {"5\x1b[2J", ""},
    };
    for (const auto& c : cases) {
        setenv("SOURCE_DATE_EPOCH", c.epoch.c_str(), 1);
        const RenderRun run = Render({"--out", pdf.string(), "12"});
        const RenderRun other = Render({"--out", png.string(), "12"});
        unsetenv("SOURCE_DATE_EPOCH");
        EXPECT_EQ(other.status, 0) << c.epoch;
        if (c.date.empty()) {
            EXPECT_EQ(run.status, 1) << c.epoch;
            EXPECT_EQ(run.err, "hasse-render: SOURCE_DATE_EPOCH must be whole seconds from 0 to 253402300799, not '" +
                                   Printable(c.epoch) + "'\n");
            EXPECT_FALSE(fs::exists(pdf)) << c.epoch;
        } else {
            EXPECT_EQ(run.status, 0) << c.epoch << run.err;
            EXPECT_NE(ReadFile(pdf).find("/CreationDate (" + c.date + ")"), std::string::npos) << c.epoch;
        }
        fs::remove(pdf);
    }
}

// A locale that writes a decimal comma (scripts/deps.sh makes de_DE.UTF-8)
// changes no byte of any format: a PDF's page box keeps its points.
TEST_F(RenderTest, EveryFormatIsTheSameInACommaLocale) {
    unsetenv("SOURCE_DATE_EPOCH");
    std::map<std::string, std::string> inC;
    for (const FormatName& format : kFormats) {
        const fs::path file = dir / ("c" + std::string(format.extension));
        ASSERT_EQ(Render({"--display", "2", "--size", "617x639", "--out", file.string(), "360"}).status, 0);
        inC[std::string(format.extension)] = ReadFile(file);
    }
    EXPECT_NE(inC[".pdf"].find("/MediaBox [0 -0.250000 462.750000 479.000000]"), std::string::npos);
    for (const int category : {LC_ALL, LC_NUMERIC}) {
        const std::string old = setlocale(category, nullptr);
        ASSERT_NE(setlocale(category, "de_DE.UTF-8"), nullptr) << "scripts/deps.sh makes de_DE.UTF-8";
        char comma[8];
        std::snprintf(comma, sizeof comma, "%.1f", 0.5);
        for (const FormatName& format : kFormats) {
            const fs::path file = dir / ("de" + std::string(format.extension));
            EXPECT_EQ(Render({"--display", "2", "--size", "617x639", "--out", file.string(), "360"}).status, 0);
            EXPECT_TRUE(ReadFile(file) == inC[std::string(format.extension)]) << format.extension;
        }
        setlocale(category, old.c_str());
        EXPECT_STREQ(comma, "0,5") << "the locale writes a comma";
    }
}

// pdflatex compiles the picture at every allowed size. A side of one pixel
// (0.75 bp) is below what geometry takes for paper, so it gets 1 bp of paper,
// and the picture's own box keeps its exact size.
TEST_F(RenderTest, TexCompilesForEverySize) {
    struct {
        const char* size;
        const char* box;     // the picture, in pixels
        const char* points;  // the page
    } const cases[] = {
        {"1x1", "(1,1)", "1 x 1 pts"},
        {"16384x1", "(16384,1)", "12288 x 1 pts"},
        {"1x16384", "(1,16384)", "1 x 12288 pts"},
        {"617x1", "(617,1)", "462.75 x 1 pts"},
        {"1x639", "(1,639)", "1 x 479.25 pts"},
        {"2x2", "(2,2)", "1.5 x 1.5 pts"},
    };
    const fs::path tex = dir / "t.tex";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(Render({"--display", "2", "--size", c.size, "--out", tex.string(), "12"}).status, 0);
        EXPECT_NE(ReadFile(tex).find("\\useasboundingbox (0,0) rectangle " + std::string(c.box) + ";"),
                  std::string::npos);
        fs::remove(dir / "t.pdf");
        const std::string log = (dir / "log.txt").string();
        ASSERT_EQ(std::system(("cd '" + dir.string() +
                               "' && pdflatex -interaction=nonstopmode -halt-on-error t.tex >log.txt 2>&1 && "
                               "pdfinfo t.pdf >>log.txt 2>&1")
                                  .c_str()),
                  0)
            << ReadFile(log);
        EXPECT_NE(ReadFile(log).find("Page size:       " + std::string(c.points) + "\n"), std::string::npos)
            << ReadFile(log);
    }
}

// ---- files: every output of a run whole, and all of them or none ----------

struct FileState {
    bool exists;
    std::string bytes;
    fs::perms mode;
};

FileState StateOf(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    return {fs::exists(status), fs::is_regular_file(status) ? ReadFile(path) : "", status.permissions()};
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A failing output leaves every target of the run as it was, with no
// temporary file left beside it, and says why in the system's words.
TEST_F(RenderTest, AFailedOutputLandsNothing) {
    const fs::path png = dir / "out.png", trace = dir / "t.tr", folder = dir / "tdir";
    fs::create_directory(folder);
    fs::create_symlink("/dev/full", dir / "full.tr");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--out", png.string(), "--trace", folder.string(), "210"},
         "cannot write " + folder.string() + ": Is a directory"},
        {{"--out", png.string(), "--trace", "/dev/full", "210"}, "cannot write /dev/full: No space left on device"},
        {{"--out", png.string(), "--trace", (dir / "full.tr").string(), "210"},
         "cannot write " + (dir / "full.tr").string() + ": No space left on device"},
        {{"--out", png.string(), "--trace", (dir / "no" / "t.tr").string(), "210"},
         "cannot write " + (dir / "no" / "t.tr").string() + ": No such file or directory"},
        {{"--out", (dir / "no" / "o.svg").string(), "--trace", trace.string(), "210"},
         "cannot write " + (dir / "no" / "o.svg").string() + ": No such file or directory"},
        {{"--out", folder.string() + ".png", "--trace", trace.string(), "210"}, ""},  // a folder named like a picture
    };
    fs::create_directory(folder.string() + ".png");
    for (const Case& c : cases) {
        { std::ofstream(png) << "old picture"; }
        { std::ofstream(trace) << "old trace"; }
        const auto before = Names(dir);
        const RenderRun run = Render(c.args);
        EXPECT_EQ(run.status, 1) << c.args[3];
        if (!c.message.empty()) {
            EXPECT_EQ(run.err, "hasse-render: " + c.message + "\n");
        } else {
            EXPECT_NE(run.err.find(": Is a directory\n"), std::string::npos) << run.err;
        }
        EXPECT_EQ(ReadFile(png), "old picture") << c.args[3];
        EXPECT_EQ(ReadFile(trace), "old trace") << c.args[3];
        EXPECT_EQ(Names(dir), before) << "no temporary left: " << c.args[3];
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

// A trace to standard output that cannot be written (a full disk, a reader
// gone) takes its picture with it, new or old, and leaves nothing beside it.
TEST_F(RenderTest, APictureWhoseTraceToStandardOutputFailsIsNotKept) {
    const fs::path fresh = dir / "p.png", kept = dir / "k.png";
    { std::ofstream(kept) << "old"; }
    for (const fs::path& png : {fresh, kept}) {
        std::ostream broken(nullptr);  // every write fails
        std::ostringstream err;
        std::istringstream in;
        const int status = RunRender({"--display", "2", "--trace", "-", "--out", png.string(), "1745944200"}, broken,
                                     err, RenderStreams{&in, false});
        EXPECT_EQ(status, 1) << png;
        EXPECT_EQ(err.str(), "hasse-render: cannot write the trace to standard output\n");
    }
    EXPECT_EQ(ReadFile(kept), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"k.png"});
}

// A name of one of our own descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, or a link to one) is written as the shell writes to it:
// at the end of a file opened to append, which keeps its old lines and its
// inode, or into a pipe; one closed or open only for reading is refused.
TEST_F(RenderTest, DescriptorNamesAreWrittenAsTheyAreOpen) {
    const std::string trace = Render({"--trace", "-", "12"}).out;
    const fs::path log = dir / "log.txt", link = dir / "link.tr";
    const std::function<std::string(int)> names[] = {
        [](int fd) { return "/dev/fd/" + std::to_string(fd); },
        [](int fd) { return "/proc/self/fd/" + std::to_string(fd); },
        [](int fd) { return "/proc/thread-self/fd/" + std::to_string(fd); },
        [&](int fd) {
            fs::remove(link);
            fs::create_symlink("/dev/fd/" + std::to_string(fd), link);
            return link.string();
        },
    };
    for (const auto& name : names) {
        { std::ofstream(log) << "old\n"; }
        struct stat before {
        }, after{};
        ASSERT_EQ(stat(log.c_str(), &before), 0);
        const int appending = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(appending, 0);
        const RenderRun appended = Render({"--trace", name(appending), "12"});
        close(appending);
        EXPECT_EQ(appended.status, 0) << name(appending) << ": " << appended.err;
        EXPECT_EQ(ReadFile(log), "old\n" + trace) << name(appending);
        ASSERT_EQ(stat(log.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << name(appending);

        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        const RenderRun piped = Render({"--trace", name(ends[1]), "12"});
        close(ends[1]);
        std::string read;
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            read.append(buffer, static_cast<std::size_t>(n));
        close(ends[0]);
        EXPECT_EQ(piped.status, 0) << name(ends[1]) << ": " << piped.err;
        EXPECT_EQ(read, trace) << name(ends[1]);

        const int reading = open(log.c_str(), O_RDONLY | O_CLOEXEC);
        const std::string readOnly = name(reading);
        const RenderRun refused = Render({"--trace", readOnly, "12"});
        close(reading);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "hasse-render: cannot write " + readOnly + ": Bad file descriptor\n");
    }
    // /dev/stdout itself, with standard output on a file opened to append.
    { std::ofstream(log) << "old\n"; }
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO), appending = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(appending, STDOUT_FILENO), STDOUT_FILENO);
    const RenderRun run = Render({"--trace", "/dev/stdout", "12"});
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(appending);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(log), "old\n" + trace);
}

// Stands in for a full disk while it lives: the file size limit held at a few
// bytes, with SIGXFSZ ignored so that a write past it fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        rlimit small = old_;
        small.rlim_cur = bytes;
        held_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (held_) setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Held() const { return held_; }

private:
    rlimit old_{};
    bool held_ = false;
    void (*handler_)(int);
};

// A disk that fills while the trace is written (a file size limit stands in
// for it) leaves the old trace whole, not its first blocks.
TEST_F(RenderTest, AFullDiskLeavesTheOldTrace) {
    const fs::path trace = dir / "t.tr", png = dir / "o.png";
    { std::ofstream(trace) << "old trace"; }
    RenderRun run;
    {
        const FileSizeLimit limit(20480);
        ASSERT_TRUE(limit.Held());
        run = Render({"--size", "20x20", "--out", png.string(), "--trace", trace.string(), "2095133040"});
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "hasse-render: cannot write " + trace.string() + ": File too large\n");
    EXPECT_EQ(ReadFile(trace), "old trace");
    EXPECT_FALSE(fs::exists(png)) << "nor half the run";
    EXPECT_EQ(Names(dir), std::vector<std::string>{"t.tr"});
}

// Devices and FIFOs are written into, never replaced; a replaced file keeps
// its mode and owner.
TEST_F(RenderTest, WhatIsNotAPlainFileIsWrittenInto) {
    const fs::path fifo = dir / "fifo.png", null = dir / "null.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", null);
    std::string read;
    std::thread reader([&] { read = ReadFile(fifo); });
    const RenderRun run = Render({"--out", fifo.string(), "--trace", null.string(), "210"});
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read.substr(1, 3), "PNG");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(null));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(RenderTest, AReplacedFileKeepsItsModeAndOwner) {
    for (const fs::perms mode : {fs::perms(0444), fs::perms(0400), fs::perms(0640), fs::perms(0755)}) {
        const fs::path png = dir / "p.png";
        { std::ofstream(png) << "old"; }
        fs::permissions(png, mode);
        // As root the file is given away first, so that keeping its owner shows.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(png.c_str(), 65534, 65534), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(png.c_str(), &before), 0);
        const RenderRun run = Render({"--out", png.string(), "210"});
        ASSERT_EQ(run.status, 0) << run.err;
        struct stat after {};
        ASSERT_EQ(stat(png.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << (before.st_mode & 07777);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        fs::permissions(png, fs::perms(0644));
        fs::remove(png);
    }
    const fs::path fresh = dir / "fresh.png";
    const mode_t mask = umask(022);
    ASSERT_EQ(Render({"--out", fresh.string(), "210"}).status, 0);
    umask(mask);
    EXPECT_EQ(StateOf(fresh).mode, fs::perms(0644));
}

// A name of any length the file system takes is staged beside itself and
// replaces the old file, as a short one does.
TEST_F(RenderTest, NamesOfEveryLengthAreReplaced) {
    for (const std::size_t length : {247, 248, 251, 254, 255}) {
        // The longest ends in a character of two bytes, which the staged name may not cut.
        const std::string stem =
            length == 255 ? std::string(length - 6, 'p') + "\xc3\xa9" : std::string(length - 4, 'p');
        const fs::path png = dir / (stem + ".png"), trace = dir / (std::string(length - 3, 't') + ".tr");
        { std::ofstream(png) << "old"; }
        struct stat before {};
        ASSERT_EQ(stat(png.c_str(), &before), 0);
        const RenderRun run = Render({"--out", png.string(), "--trace", trace.string(), "210"});
        ASSERT_EQ(run.status, 0) << length << ": " << run.err;
        struct stat after {};
        ASSERT_EQ(stat(png.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << length << ": replaced, not written into";
        EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG") << length;
        EXPECT_EQ(ReadFile(trace).rfind("Brush.Color ff0000\n", 0), 0u) << length;
        EXPECT_EQ(Names(dir).size(), 2u) << length;
        fs::remove(png);
        fs::remove(trace);
    }
}

// Runs `body` in a child process, as nobody when we are root (whom no
// folder's mode stops); its exit status, 0 when all went as it expects.
int InAChildAsNobody(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + status;
}

// Where no temporary file can be made beside it (a folder we may not write),
// a file we may write is written into; when the disk fills (a file size
// limit stands in for it) it keeps its old bytes, whole. A new file there
// is refused as the shell refuses it.
TEST_F(RenderTest, AFileInAFolderWeMayNotWriteIsWrittenIntoAndNeverLeftCut) {
    const fs::path folder = dir / "locked", png = folder / "p.png", fresh = folder / "fresh.png";
    fs::create_directory(folder);
    const std::string old(3000, 'o'), picture(20000, 'n');
    { std::ofstream(png) << old; }
    fs::permissions(png, fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));
    fs::permissions(dir, fs::perms(0755));
    const int status = InAChildAsNobody([&] {
        std::string error;
        {
            const FileSizeLimit limit(8192);
            if (!limit.Held()) return 1;
            StagedOutputs full;
            if (!full.Stage(png.string(), picture, &error)) return 2;
            if (full.Commit(&error)) return 3;
            if (error != "cannot write " + png.string() + ": File too large") return 4;
        }
        if (ReadFile(png) != old) return 5;
        StagedOutputs files;
        if (!files.Stage(png.string(), picture, &error) || !files.Commit(&error)) return 6;
        StagedOutputs refused;
        if (refused.Stage(fresh.string(), "x", &error)) return 7;
        return error == "cannot write " + fresh.string() + ": Permission denied" ? 0 : 8;
    });
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(png), picture);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"p.png"});
}

// A file written into keeps only what its new bytes cover: a large old file
// is not read whole (here the address space would not hold it), is cut to the
// new length when all is done, and is whole again when the run fails after
// writing into it (here a rename over a folder). Shown by a child process
// that may not write the folder: any user in a folder made read-only, and
// root as a user of this test alone.
TEST_F(RenderTest, ALargeFileWrittenIntoIsNotReadWhole) {
    const fs::path locked = dir / "locked", open = dir / "open";
    fs::create_directory(locked);
    fs::create_directory(open);
    fs::permissions(dir, fs::perms(0755));
    fs::permissions(open, fs::perms(0777));
    const fs::path kept = locked / "kept.svg", cut = locked / "cut.svg", other = open / "other.svg";
    constexpr off_t kOldSize = off_t{1} << 30;
    for (const fs::path& file : {kept, cut}) {
        { std::ofstream(file) << "the old start"; }
        fs::resize_file(file, kOldSize);  // the rest a hole, read as zeros
        fs::permissions(file, fs::perms(0666));
    }
    fs::permissions(locked, fs::perms(0555));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && !std::getenv("FAKEROOTKEY") && (setgid(43737) != 0 || setuid(43737) != 0)) _exit(10);
        // Half the old file's size more than is mapped now.
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t room = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 29);
        const rlimit limit{room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(11);
        std::string error;
        try {
            StagedOutputs failing;
            if (!failing.Stage(kept.string(), "new", &error) || !failing.Stage(other.string(), "x", &error)) _exit(12);
            fs::create_directories(other / "in the way");
            if (failing.Commit(&error)) _exit(13);
            StagedOutputs done;
            if (!done.Stage(cut.string(), "new", &error) || !done.Commit(&error)) _exit(14);
        } catch (const std::bad_alloc&) {
            _exit(15);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(locked, fs::perms(0755));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(fs::file_size(kept), static_cast<std::uintmax_t>(kOldSize));
    std::ifstream in(kept);
    std::string start(13, '\0');
    in.read(start.data(), 13);
    EXPECT_EQ(start, "the old start");
    EXPECT_EQ(ReadFile(cut), "new");
    EXPECT_EQ(Names(locked), (std::vector<std::string>{"cut.svg", "kept.svg"}));
}

// A symbolic link at --out is written through, as the shell writes through
// it: a dangling one makes the file it names, a loop is an error.
TEST_F(RenderTest, SymbolicLinksAreFollowedAsTheShellFollowsThem) {
    fs::create_directory(dir / "real");
    fs::create_symlink("real/made.png", dir / "dangling.png");
    fs::create_symlink("loop-b.png", dir / "loop-a.png");
    fs::create_symlink("loop-a.png", dir / "loop-b.png");
    fs::create_symlink(dir / "real" / "missing" / "x.png", dir / "nowhere.png");
    const RenderRun dangling = Render({"--out", (dir / "dangling.png").string(), "6"});
    ASSERT_EQ(dangling.status, 0) << dangling.err;
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
    EXPECT_EQ(ReadFile(dir / "real" / "made.png").substr(1, 3), "PNG");
    const RenderRun again = Render({"--out", (dir / "dangling.png").string(), "12"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
    const RenderRun loop = Render({"--out", (dir / "loop-a.png").string(), "6"});
    EXPECT_EQ(loop.status, 1);
    EXPECT_EQ(loop.err,
              "hasse-render: cannot write " + (dir / "loop-a.png").string() + ": Too many levels of symbolic links\n");
    EXPECT_EQ(Render({"--out", (dir / "nowhere.png").string(), "6"}).err,
              "hasse-render: cannot write " + (dir / "nowhere.png").string() + ": No such file or directory\n");
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a.png"));
    EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"made.png"});
}

// Another user's file in a folder we may write is not taken from its owner:
// written into where we may write it, else refused with the reason. Shown
// as root, by a child process that becomes nobody.
TEST_F(RenderTest, AnotherUsersFileKeepsItsOwner) {
    if (geteuid() != 0 || std::getenv("FAKEROOTKEY")) GTEST_SKIP() << "only root can make another user's file";
    const fs::path folder = dir / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(01777));
    fs::permissions(dir, fs::perms(0755));
    const fs::path locked = folder / "root.svg", open = folder / "open.svg";
    { std::ofstream(locked) << "root's"; }
    { std::ofstream(open) << "anyone's"; }
    fs::permissions(locked, fs::perms(0644));
    fs::permissions(open, fs::perms(0666));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        StagedOutputs refused;
        std::string error;
        if (refused.Stage(locked.string(), "new", &error)) _exit(11);
        if (error !=
            "cannot write " + locked.string() + ": Permission denied, and replacing it would take it from its owner")
            _exit(12);
        // The window is given the reason and its words apart, to translate.
        WriteFailure failure;
        if (WriteWholeFile(locked.string(), QByteArray("new"), &failure) || failure.reason != "Permission denied" ||
            failure.words != std::string(kOwnerWouldLoseIt))
            _exit(14);
        StagedOutputs kept;
        if (!kept.Stage(open.string(), "new", &error) || !kept.Commit(&error)) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    struct stat info {};
    ASSERT_EQ(stat(locked.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(ReadFile(locked), "root's");
    ASSERT_EQ(stat(open.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(ReadFile(open), "new");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"open.svg", "root.svg"}));
}

}  // namespace
}  // namespace hasse
