// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CanvasOps.h"
#include "diagram/Lattice.h"
#include "lattice/DivisorLevels.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

using vcl::TCanvasOp;

using test_support::Label;
using test_support::LabelsOf;
using test_support::Line;
using test_support::LinesOf;
using test_support::OpsOfKind;

// Where a label's text goes: the top-left corner passed to TextOut.
struct Text {
    std::string text;
    int x, y;
    bool operator==(const Text&) const = default;
};
void PrintTo(const Text& t, std::ostream* os) { *os << '"' << t.text << "\" at (" << t.x << ", " << t.y << ")"; }

// Every digit 7 pixels wide and every text 13 high, so a label centred on
// (cx, cy) has its text at (cx - 7 * digits / 2, cy - 6).
vcl::TTextMeasure DigitWidth() { return vcl::FixedWidthPerChar(7); }
vcl::TTextMeasure LineHeight() { return vcl::FixedExtent(13); }

struct Drawing {
    bool drawn = false;
    std::vector<TCanvasOp> ops;

    std::vector<Line> Lines() const { return LinesOf(ops); }
    std::vector<Text> Texts() const {
        std::vector<Text> texts;
        for (const Label& label : LabelsOf(ops)) texts.push_back({label.text, label.x, label.y});
        return texts;
    }
    int Count(TCanvasOp::Kind kind) const { return static_cast<int>(OpsOfKind(ops, kind).size()); }
};

Drawing Draw(std::int32_t N, int W, int H, LatticeStyle lattice, LabelStyle style = LabelStyle::Plain,
             vcl::TTextMeasure width = DigitWidth(), vcl::TTextMeasure height = LineHeight()) {
    vcl::TRecordingCanvas canvas(std::move(width), std::move(height));
    Drawing d;
    d.drawn = DrawLattice(canvas, BuildLevels(N), N, W, H, style, lattice);
    d.ops = canvas.Ops();
    return d;
}

const char* Name(LatticeStyle lattice) { return lattice == LatticeStyle::Oblique ? "Oblique" : "FortyFiveDegree"; }

// --- Dispatch -------------------------------------------------------------

TEST(LatticeDispatch, DrawsALatticeOnlyForTwoToFourPrimes) {
    struct Case {
        std::int32_t N;
        LatticeStyle lattice;
        bool drawn;
    };
    // clang-format off
    const Case cases[] = {
        {1, LatticeStyle::Oblique, false},     {1, LatticeStyle::FortyFiveDegree, false},     {7, LatticeStyle::Oblique, false},
        {32, LatticeStyle::FortyFiveDegree, false},    {2310, LatticeStyle::Oblique, false},  {2310, LatticeStyle::FortyFiveDegree, false},
        {6, LatticeStyle::Oblique, true},      {6, LatticeStyle::FortyFiveDegree, true},      {30, LatticeStyle::Oblique, true},
        {30, LatticeStyle::FortyFiveDegree, true},     {210, LatticeStyle::Oblique, true},    {210, LatticeStyle::FortyFiveDegree, true},
        // Smallest exponent 3: style B leaves it to the level rows, style A does not.
        {27000, LatticeStyle::Oblique, true},  {27000, LatticeStyle::FortyFiveDegree, false}, {900, LatticeStyle::FortyFiveDegree, true},
        // Four primes have no exponent limit in style B.
        {9261000, LatticeStyle::FortyFiveDegree, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.N) + ", style " + Name(c.lattice));
        const Drawing d = Draw(c.N, 600, 640, c.lattice);
        EXPECT_EQ(d.drawn, c.drawn);
        // Nothing may be drawn before handing over to the level rows.
        if (!c.drawn) {
            EXPECT_TRUE(d.ops.empty());
        }
    }
}

TEST(LatticeDispatch, StyleBThreePrimeRefusesWithoutDrawing) {
    const std::int32_t N = 27000;  // 2^3 · 3^3 · 5^3
    PrimeAxes axes = ReadPrimeAxes(BuildLevels(N), N);
    OrderPrimeAxes(axes);
    vcl::TRecordingCanvas canvas(DigitWidth(), LineHeight());
    EXPECT_FALSE(DrawThreePrimeLatticeB(canvas, N, axes, 600, 640, LabelStyle::Boxed));
    EXPECT_TRUE(canvas.Ops().empty());
}

TEST(LatticeDispatch, TwoPrimesDrawTheSameDiamondInBothStyles) {
    for (std::int32_t N : {6, 12, 18, 3 * 1024})
        for (LabelStyle style : {LabelStyle::Plain, LabelStyle::Boxed}) {
            SCOPED_TRACE("N = " + std::to_string(N));
            EXPECT_EQ(Draw(N, 617, 639, LatticeStyle::Oblique, style).ops,
                      Draw(N, 617, 639, LatticeStyle::FortyFiveDegree, style).ops);
        }
}

// --- Worked examples ------------------------------------------------------

struct Example {
    const char* name;
    std::int32_t N;
    int W, H;
    LatticeStyle lattice;
    std::vector<Line> firstLines;  // the lines drawn first, in order
    std::vector<Text> texts;       // some of the labels
    int lineCount, labelCount;
    std::vector<Line> lastLines = {};  // the lines drawn last, in order
};
// The name is what ctest lists for the case.
void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, LinesThenLabelsAtTheirPixels) {
    const Example& e = GetParam();
    const Drawing d = Draw(e.N, e.W, e.H, e.lattice);
    ASSERT_TRUE(d.drawn);
    const std::vector<Line> lines = d.Lines();
    const std::vector<Text> texts = d.Texts();
    EXPECT_EQ(static_cast<int>(lines.size()), e.lineCount);
    EXPECT_EQ(static_cast<int>(texts.size()), e.labelCount);
    EXPECT_EQ(d.Count(TCanvasOp::Rectangle), 0);

    // Lines are all drawn before the first label, so labels cover them.
    const auto firstText =
        std::find_if(d.ops.begin(), d.ops.end(), [](const TCanvasOp& op) { return op.kind == TCanvasOp::TextOut; });
    EXPECT_EQ(std::distance(d.ops.begin(), firstText), 2 * e.lineCount);

    ASSERT_GE(lines.size(), e.firstLines.size());
    EXPECT_EQ(std::vector<Line>(lines.begin(), lines.begin() + e.firstLines.size()), e.firstLines);
    ASSERT_GE(lines.size(), e.lastLines.size());
    EXPECT_EQ(std::vector<Line>(lines.end() - e.lastLines.size(), lines.end()), e.lastLines);
    for (const Text& t : e.texts)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), t), 1) << ::testing::PrintToString(t);
    // Where every label is listed, it is listed in drawing order.
    if (static_cast<int>(e.texts.size()) == e.labelCount) {
        EXPECT_EQ(texts, e.texts);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Diamond, WorkedExample,
    ::testing::Values(
        // u = 150, X0 = 300.
        Example{"N6", 6, 600, 640, LatticeStyle::Oblique,
                {{300, 150, 450, 300}, {150, 300, 300, 450}, {300, 150, 150, 300}, {450, 300, 300, 450}},
                {{"6", 297, 144}, {"3", 147, 294}, {"2", 447, 294}, {"1", 297, 444}},
                4, 4},
        // u = 120, X0 = 360.
        Example{"N12", 12, 600, 640, LatticeStyle::FortyFiveDegree,
                {{360, 120, 480, 240}, {240, 240, 360, 360}, {120, 360, 240, 480}, {360, 120, 120, 360},
                 {480, 240, 240, 480}},
                {{"12", 353, 114}, {"6", 237, 234}, {"4", 477, 234}, {"3", 117, 354}, {"2", 357, 354}, {"1", 237, 474}},
                5, 6},
        // W > H: u = H / 5 = 100. The larger prime 3 has a = 2 and still runs down-right.
        Example{"N18Wide", 18, 900, 500, LatticeStyle::Oblique,
                {{200, 100, 400, 300}, {100, 200, 300, 400}, {200, 100, 100, 200}, {300, 200, 200, 300},
                 {400, 300, 300, 400}},
                {{"18", 193, 94}, {"9", 97, 194}, {"6", 297, 194}, {"3", 197, 294}, {"2", 397, 294}, {"1", 297, 394}},
                5, 6}));

INSTANTIATE_TEST_SUITE_P(
    StyleA, WorkedExample,
    ::testing::Values(
        // s = 120, X0 = 300, Y0 = 91. The y of "6" is 186.9999999, so its
        // line end is 186 and its text row 180, not 187 and 181.
        Example{"N30", 30, 600, 640, LatticeStyle::Oblique,
                {{300, 91, 466, 186}, {88, 228, 254, 324}, {300, 91, 88, 228}, {466, 186, 254, 324}},
                {{"30", 293, 85}, {"10", 81, 222}, {"6", 463, 180}, {"2", 251, 318}, {"15", 293, 217},
                 {"5", 85, 354}, {"3", 463, 312}, {"1", 251, 450}},
                12, 8,
                // The lines along axis 3 come last, j innermost.
                {{300, 91, 300, 223}, {88, 228, 88, 360}, {466, 186, 466, 318}, {254, 324, 254, 456}}},
        // s = 25, X0 = 62, Y0 = 17: with π as 3.14159265 the y of "6" is
        // 36.99999998; a full-precision π would land on 37.
        Example{"N30Small", 30, 125, 125, LatticeStyle::Oblique, {{62, 17, 96, 36}}, {{"6", 93, 30}}, 12, 8},
        // W > H: s = 100 and Y0 = 71 follow H, X0 = 2 * (900 / 4) follows W.
        Example{"N30Wide", 30, 900, 500, LatticeStyle::Oblique, {{450, 71, 588, 150}}, {}, 12, 8},
        // s = 60, X0 = 462: the six steps along axis 2 end left of the area.
        Example{"N7290", 7290, 600, 640, LatticeStyle::Oblique,
                {},
                {{"7290", 448, 47}, {"10", -179, 458}},
                32, 28},
        // s = 100, X0 = 300, Y0 = 80; lines along axis 4 come last, i innermost.
        Example{"N210", 210, 600, 640, LatticeStyle::Oblique,
                {{300, 80, 438, 159}},
                {{"210", 290, 74}, {"30", 431, 153}, {"42", 116, 188}, {"70", 293, 184}, {"105", 390, 94}, {"1", 359, 398}},
                32, 16,
                {{300, 80, 400, 100}, {438, 159, 538, 179}, {123, 194, 223, 214}, {262, 274, 362, 294},
                 {300, 190, 400, 210}, {438, 269, 538, 289}, {123, 304, 223, 324}, {262, 384, 362, 404}}},
        // Axes 2^4, 5, 3, 7: s = 66, X0 = 170, Y0 = 58; 105 is four steps down-right.
        Example{"N1680", 1680, 600, 640, LatticeStyle::Oblique,
                {},
                {{"1680", 156, 52}, {"105", 525, 263}},
                8 + 20 + 20 + 20, 40}));

INSTANTIATE_TEST_SUITE_P(
    StyleB, WorkedExample,
    ::testing::Values(
        // Axes 2^2, 3, 5: u = 123, s = 147.6, X0 = 246, Y0 = 78.
        Example{"N60", 60, 617, 639, LatticeStyle::FortyFiveDegree,
                {{246, 78, 454, 286}, {141, 182, 350, 391}, {246, 78, 141, 182}},
                {{"60", 239, 72}, {"12", 239, 141}, {"20", 134, 176}, {"1", 347, 454}},
                4 + 6 + 6, 12,
                // The lines along axis 3 come last, rows i outer, points j inner.
                {{246, 78, 246, 147}, {141, 182, 141, 251}, {350, 182, 350, 251}, {246, 286, 246, 356},
                 {454, 286, 454, 356}, {350, 391, 350, 460}}},
        // W > H: u = 100, X0 = 360, Y0 = 63.
        Example{"N60Wide", 60, 900, 500, LatticeStyle::FortyFiveDegree, {{360, 63, 529, 232}}, {}, 16, 12},
        Example{"N900", 900, 617, 639, LatticeStyle::FortyFiveDegree, {}, {}, 27, 27},
        // u = 150, s = 180, X0 = 240, Y0 = 92.
        Example{"N210", 210, 600, 640, LatticeStyle::FortyFiveDegree,
                {{240, 92, 367, 219}, {112, 219, 240, 346}, {240, 92, 112, 219}, {367, 219, 240, 346}},
                {{"210", 230, 86}, {"30", 360, 213}, {"42", 105, 213}, {"70", 233, 170}, {"105", 410, 122},
                 {"6", 237, 340}, {"1", 417, 461}},
                32, 16,
                {{240, 431, 420, 467}}},
        Example{"N210Wide", 210, 900, 500, LatticeStyle::FortyFiveDegree, {{360, 76, 466, 182}}, {}, 32, 16},
        // Axes 2^3, 3^2, 5, 7: u = 85, s = 102, X0 = 225, Y0 = 57.
        Example{"N2520", 2520, 600, 640, LatticeStyle::FortyFiveDegree,
                {},
                {{"2520", 211, 51}, {"1260", 283, 123}, {"840", 142, 123}, {"504", 215, 99}, {"360", 317, 71},
                 {"1", 396, 480}},
                12 + 16 + 24 + 24, 48},
        // 2^3 · 3^3 · 5^3 · 7^3: X0 = 216, Y0 = 41; 125 lies at x = 676.9, past W.
        Example{"AllCubes", 9261000, 600, 640, LatticeStyle::FortyFiveDegree,
                {{216, 41, 406, 231}},
                {{"9261000", 192, 35}, {"125", 666, 407}},
                4 * 64, 256}));
// clang-format on

// --- Label order ----------------------------------------------------------

// Later labels cover earlier ones, so the order is part of the picture:
// blocks along axis 4 outermost, then layers along axis 3, rows along axis 1
// and points along axis 2.
TEST(LatticeLabels, DrawnInBlockLayerRowPointOrder) {
    struct Case {
        std::int32_t N;
        LatticeStyle lattice;
        std::vector<std::string> order;
    };
    const std::vector<std::string> order30 = {"30", "10", "6", "2", "15", "5", "3", "1"};
    const std::vector<std::string> order210 = {"210", "42", "30", "6", "70", "14", "10", "2",
                                               "105", "21", "15", "3", "35", "7",  "5",  "1"};
    const Case cases[] = {
        {30, LatticeStyle::Oblique, order30},
        {30, LatticeStyle::FortyFiveDegree, order30},
        {210, LatticeStyle::Oblique, order210},
        {210, LatticeStyle::FortyFiveDegree, order210},
        // Axes 2^2, 3, 5.
        {60, LatticeStyle::FortyFiveDegree, {"60", "20", "30", "10", "15", "5", "12", "4", "6", "2", "3", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.N) + ", style " + Name(c.lattice));
        std::vector<std::string> drawn;
        for (const Text& t : Draw(c.N, 617, 639, c.lattice).Texts()) drawn.push_back(t.text);
        EXPECT_EQ(drawn, c.order);
    }
}

// --- Top of the style B lattices ------------------------------------------

TEST(StyleBTop, IsStrictlyBelowTenThirteenthsOfT) {
    // W = H = m, and t = m / 5 for both 30 and 210.
    struct Case {
        int m, t, Y0;
    };
    const Case cases[] = {{60, 12, 9}, {65, 13, 9}, {70, 14, 10}, {130, 26, 19}};
    for (const Case& c : cases)
        for (std::int32_t N : {30, 210}) {
            SCOPED_TRACE("N = " + std::to_string(N) + ", t = " + std::to_string(c.t));
            const Drawing d = Draw(N, c.m, c.m, LatticeStyle::FortyFiveDegree);
            ASSERT_FALSE(d.ops.empty());
            EXPECT_EQ(d.ops[0].kind, TCanvasOp::MoveTo);
            EXPECT_EQ(d.ops[0].b, c.Y0);
        }
}

// --- A drawing area too small for the lattice -----------------------------

TEST(TinyArea, EverythingFallsOnTheTopCorner) {
    struct Case {
        std::int32_t N;
        LatticeStyle lattice;
        int side;    // W = H
        int x0, y0;  // where every point falls
    };
    const Case cases[] = {
        {6, LatticeStyle::Oblique, 3, 0, 0},           // diamond, u = 0
        {30, LatticeStyle::Oblique, 4, 2, 0},          // s = 0, X0 = 2 * (4 / 4)
        {210, LatticeStyle::Oblique, 5, 2, 0},         // s = 0, X0 = 2 * (5 / 4)
        {30, LatticeStyle::FortyFiveDegree, 3, 0, 0},  // u = 0
        {210, LatticeStyle::FortyFiveDegree, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.N) + ", style " + Name(c.lattice));
        const Drawing d = Draw(c.N, c.side, c.side, c.lattice);
        ASSERT_TRUE(d.drawn);
        for (const Line& l : d.Lines()) EXPECT_EQ(l, (Line{c.x0, c.y0, c.x0, c.y0}));
        EXPECT_FALSE(d.Lines().empty());
        const std::vector<Text> texts = d.Texts();
        EXPECT_FALSE(texts.empty());
        for (const Text& t : texts) {
            const int hw = 7 * static_cast<int>(t.text.size()) / 2;
            EXPECT_EQ(t, (Text{t.text, c.x0 - hw, c.y0 - 6}));
        }
    }
}

// --- The lattice box ------------------------------------------------------

TEST(LatticeBox, ThreePixelsBeyondTheHalfExtentsOfTheRealCentre) {
    struct Case {
        const char* what;
        std::int32_t N;
        int W, H;
        LatticeStyle lattice;
        int textWidth, textHeight;  // of every label
        std::string text;
        int x1, y1, x2, y2;  // the box
        int tx, ty;          // its text
    };
    const Case cases[] = {
        // Centre (141.63, 182.37), TW = 14, TH = 13.
        {"label 20 of 60", 60, 617, 639, LatticeStyle::FortyFiveDegree, 14, 13, "20", 131, 173, 151, 191, 134, 176},
        // Centre (367.28, 219.28), TW = 21, TH = 29.
        {"label 30 of 210", 210, 600, 640, LatticeStyle::FortyFiveDegree, 21, 29, "30", 354, 202, 380, 236, 357, 205},
        // Odd width 7 on both sides of the diamond's centre (300, 150): 12 wide.
        {"diamond label 6", 6, 600, 640, LatticeStyle::Oblique, 7, 13, "6", 294, 141, 306, 159, 297, 144},
        // Centres near the left and top edges: the offsets come before the
        // truncation toward zero. Centre (5.757, 7.243).
        {"style B near the edge", 30, 20, 20, LatticeStyle::FortyFiveDegree, 14, 13, "10", -4, -1, 15, 16, -1, 1},
        // Centre (0.716, 5.431).
        {"style A near the edge", 30, 15, 15, LatticeStyle::Oblique, 14, 13, "10", -9, -3, 10, 14, -6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawing d = Draw(c.N, c.W, c.H, c.lattice, LabelStyle::Boxed, vcl::FixedExtent(c.textWidth),
                               vcl::FixedExtent(c.textHeight));
        auto it = std::find_if(d.ops.begin(), d.ops.end(),
                               [&](const TCanvasOp& op) { return op.kind == TCanvasOp::TextOut && op.text == c.text; });
        ASSERT_NE(it, d.ops.end());
        ASSERT_NE(it, d.ops.begin());
        EXPECT_EQ(*(it - 1), (TCanvasOp{TCanvasOp::Rectangle, c.x1, c.y1, c.x2, c.y2}));
        EXPECT_EQ(it->a, c.tx);
        EXPECT_EQ(it->b, c.ty);

        // The plain style puts the same text at the same place.
        const Drawing plain = Draw(c.N, c.W, c.H, c.lattice, LabelStyle::Plain, vcl::FixedExtent(c.textWidth),
                                   vcl::FixedExtent(c.textHeight));
        const std::vector<Text> plainTexts = plain.Texts();
        EXPECT_EQ(std::count(plainTexts.begin(), plainTexts.end(), (Text{c.text, c.tx, c.ty})), 1);
    }
}

TEST(LatticeBox, BoxedDrawsThePlainPictureWithOneBoxBeforeEachText) {
    struct Case {
        std::int32_t N;
        int W, H;
        LatticeStyle lattice;
    };
    const Case cases[] = {
        {12, 600, 640, LatticeStyle::Oblique},          {30, 600, 640, LatticeStyle::Oblique},
        {210, 617, 639, LatticeStyle::Oblique},         {60, 617, 639, LatticeStyle::FortyFiveDegree},
        {900, 900, 500, LatticeStyle::FortyFiveDegree}, {2520, 600, 640, LatticeStyle::FortyFiveDegree},
        {30, 20, 20, LatticeStyle::FortyFiveDegree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("N = " + std::to_string(c.N) + ", style " + Name(c.lattice));
        const Drawing plain = Draw(c.N, c.W, c.H, c.lattice, LabelStyle::Plain);
        const Drawing boxed = Draw(c.N, c.W, c.H, c.lattice, LabelStyle::Boxed);
        std::vector<TCanvasOp> unboxed;
        for (std::size_t i = 0; i < boxed.ops.size(); ++i) {
            const TCanvasOp& op = boxed.ops[i];
            if (op.kind == TCanvasOp::TextOut) {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(boxed.ops[i - 1].kind, TCanvasOp::Rectangle) << "before " << op.text;
            }
            if (op.kind != TCanvasOp::Rectangle) unboxed.push_back(op);
        }
        EXPECT_EQ(unboxed, plain.ops);
        EXPECT_EQ(boxed.Count(TCanvasOp::Rectangle), boxed.Count(TCanvasOp::TextOut));
    }
}

// --- Label values ---------------------------------------------------------

TEST(LatticeLabels, EveryDivisorExactlyOnce) {
    // Large N keep the running quotients honest: any product of prime powers
    // beyond N, or any inexact division, shows up as a wrong label.
    // 2013265920 = 2^27 · 3 · 5 and 1761607680 = 2^24 · 3 · 5 · 7.
    struct Case {
        std::int32_t N;
        LatticeStyle lattice;
    };
    const Case rows[] = {
        {1680, LatticeStyle::Oblique},
        {2520, LatticeStyle::FortyFiveDegree},
        {9261000, LatticeStyle::Oblique},
        {2013265920, LatticeStyle::Oblique},
        {2013265920, LatticeStyle::FortyFiveDegree},
        {1761607680, LatticeStyle::Oblique},
        {1761607680, LatticeStyle::FortyFiveDegree},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE("N = " + std::to_string(c.N) + ", style " + Name(c.lattice));
        const Drawing d = Draw(c.N, 617, 639, c.lattice);
        std::vector<std::string> labels;
        for (const Text& t : d.Texts()) labels.push_back(t.text);
        std::vector<std::string> divisors;
        for (const auto& level : BuildLevels(c.N).DivisorTable)
            for (std::int32_t v : level) divisors.push_back(std::to_string(v));
        std::sort(labels.begin(), labels.end());
        std::sort(divisors.begin(), divisors.end());
        EXPECT_EQ(labels, divisors);
    }
}

}  // namespace
}  // namespace hasse
