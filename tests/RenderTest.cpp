#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "diagram/Highlight.h"
#include "render/Render.h"
#include "render/RenderOptions.h"
#include "vcl/Graphics.h"

namespace hasse {
namespace {

namespace fs = std::filesystem;

struct RenderRun {
    int status;
    std::string out, err;
};

RenderRun Render(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunRender(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hasse-render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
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
    EXPECT_NE(ReadAll(tex).find("\\begin{tikzpicture}"), std::string::npos);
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

TEST_F(RenderTest, NegativeNAfterDoubleDash) {
    const RenderRun run = Render({"--trace", "-", "--", "-5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    EXPECT_EQ(Count(lines, "LineTo "), 0);
    ASSERT_EQ(Count(lines, "TextOut "), 1);
    EXPECT_NE(lines.back().find(" 1"), std::string::npos);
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
    const std::string svgText = ReadAll(svg);
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(svgText.find("viewBox=\"0 0 617 639\""), std::string::npos);
    EXPECT_EQ(ReadAll(pdf).rfind("%PDF", 0), 0u);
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
    EXPECT_EQ(ReadAll(trace), png.out);
}

TEST_F(RenderTest, BadNumberWritesNothing) {
    const fs::path kept = dir / "kept.png", fresh = dir / "fresh.svg", trace = dir / "trace.txt";
    { std::ofstream(kept) << "old"; }
    for (const std::string text : {"abc", "", "12 ", "2147483648", "-2147483649"}) {
        const RenderRun run = Render({"--out", kept.string(), "--trace", trace.string(), "--", text});
        EXPECT_EQ(run.status, 1) << text;
        EXPECT_EQ(run.err, "'" + text + "' is not a valid integer value\n");
        EXPECT_EQ(Render({"--out", fresh.string(), "--", text}).status, 1);
    }
    EXPECT_EQ(ReadAll(kept), "old");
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
    EXPECT_NE(ReadAll(svg).find("#" + vcl::ColorToHexString(colors.divisors)), std::string::npos);
    EXPECT_EQ(ReadAll(pdf).rfind("%PDF", 0), 0u);
    EXPECT_NE(ReadAll(pdf),
              (Render({"--display", "2", "--out", (dir / "p.pdf").string(), "360"}), ReadAll(dir / "p.pdf")));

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

TEST_F(RenderTest, ExtremeSizesPaintEveryDisplay) {
    // A trace still paints the whole image; only the small ones are also encoded.
    for (const char* size : {"1x1", "7x7", "100x50", "4000x3000"})
        for (const char* N : {"210", "1745944200", "9261000"})
            for (int display = 1; display <= 6; ++display) {
                const RenderRun run = Render({"--display", std::to_string(display), "--size", size, "--trace", "-", N});
                ASSERT_EQ(run.status, 0) << size << " " << N << " " << display << run.err;
                EXPECT_NE(run.out.find("TextOut"), std::string::npos);
            }
    for (const auto& [size, extent] : {std::pair{"1x1", QSize(1, 1)}, std::pair{"7x7", QSize(7, 7)}}) {
        const fs::path png = dir / "d.png";
        ASSERT_EQ(Render({"--display", "6", "--size", size, "--out", png.string(), "2520"}).status, 0);
        EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), extent);
    }
}

TEST_F(RenderTest, HelpAndVersion) {
    const RenderRun help = Render({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: hasse-render", 0), 0u);
    const RenderRun version = Render({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "hasse-render 1.0.0\n");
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

}  // namespace
}  // namespace hasse
