// SPDX-License-Identifier: MIT
// The lit picture, read back from the recording canvas: which labels show
// which colour and which parts of which lines are drawn again lit; the colour
// choice; the texts that describe a divisor.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/HighlightCanvas.h"
#include "diagram/PictureMap.h"
#include "lattice/DivisorLevels.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

using vcl::TCanvasOp;

constexpr int W = 617, H = 639;

std::vector<TCanvasOp> LitTrace(std::int32_t N, int display, const Highlight& h, vcl::TColor screen = vcl::clRed) {
    vcl::TRecordingCanvas canvas(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    DrawHighlightedDisplay(canvas, {display, N, SharedLevels(N), W, H, screen, h});
    return canvas.Ops();
}

PictureMap PlainMap(std::int32_t N, int display) {
    MapCanvas canvas(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    DrawDisplay(canvas, {display, N, SharedLevels(N), W, H, vcl::clRed});
    return canvas.TakeMap();
}

// What the trace paints under each label's text: the solid fills of the
// rectangles since the last line or text, and the text cell's own fill.
std::map<std::int32_t, LitRole> LabelRolesOf(const std::vector<TCanvasOp>& ops, HighlightColors colors) {
    std::map<std::int32_t, LitRole> roles;
    vcl::TColor brush = vcl::clWhite;
    bool solid = true;
    std::set<vcl::TColor> fills;
    for (const TCanvasOp& op : ops) {
        switch (op.kind) {
            case TCanvasOp::BrushColor: brush = op.a; break;
            case TCanvasOp::BrushStyle: solid = op.a == vcl::bsSolid; break;
            case TCanvasOp::Rectangle:
                if (solid) fills.insert(brush);
                break;
            case TCanvasOp::LineTo: fills.clear(); break;
            case TCanvasOp::TextOut: {
                if (solid) fills.insert(brush);
                const bool divisors = fills.count(colors.divisors) > 0, multiples = fills.count(colors.multiples) > 0;
                roles[std::stoi(op.text)] = divisors && multiples ? LitRole::Both
                                            : divisors            ? LitRole::Divisor
                                            : multiples           ? LitRole::Multiple
                                                                  : LitRole::None;
                fills.clear();
                break;
            }
            default: break;
        }
    }
    return roles;
}

struct LitDraw {
    int line;  // which line of the plain picture this draws over
    int x1, y1, x2, y2;
    vcl::TColor pen;
    std::optional<std::array<int, 4>> clip;
};

// Every line drawn in a colour other than the blue of the plain picture. A
// line drawn without a clip is the next line of the plain picture; a clipped
// one draws part of the line before it again (lines of some projections lie
// on each other, so the ends alone do not tell).
std::vector<LitDraw> LitDrawsOf(const std::vector<TCanvasOp>& ops) {
    std::vector<LitDraw> draws;
    vcl::TColor pen = vcl::clBlack;
    int x = 0, y = 0, line = -1;
    std::optional<std::array<int, 4>> clip;
    for (const TCanvasOp& op : ops) {
        if (op.kind == TCanvasOp::PenColor) pen = op.a;
        if (op.kind == TCanvasOp::ClipRect) clip = std::array<int, 4>{op.a, op.b, op.c, op.d};
        if (op.kind == TCanvasOp::ResetClip) clip.reset();
        if (op.kind == TCanvasOp::MoveTo) {
            x = op.a;
            y = op.b;
        }
        if (op.kind == TCanvasOp::LineTo) {
            if (!clip) ++line;
            if (pen != vcl::clBlue) draws.push_back({line, x, y, op.a, op.b, pen, clip});
            x = op.a;
            y = op.b;
        }
    }
    return draws;
}

// The colour each drawn cover relation shows at its middle, read from the
// lit draws over the plain map's lines.
std::map<std::pair<std::int32_t, std::int32_t>, vcl::TColor> LitEdgesOf(const PictureMap& plain,
                                                                        const std::vector<LitDraw>& draws) {
    std::map<std::pair<std::int32_t, std::int32_t>, vcl::TColor> lit;
    for (const MapEdge& edge : plain.Edges()) {
        const MapLine& line = plain.Lines()[edge.line];
        const std::vector<std::int32_t> chain = LineChain(line.from, line.to);
        const int n = static_cast<int>(chain.size()) - 1;
        int k = 0;
        while (chain[k] != edge.upper) ++k;
        const double mx = line.x1 + (line.x2 - line.x1) * (k + 0.5) / n;
        const double my = line.y1 + (line.y2 - line.y1) * (k + 0.5) / n;
        for (const LitDraw& d : draws) {
            if (d.line != edge.line) continue;
            EXPECT_TRUE(d.x1 == line.x1 && d.y1 == line.y1 && d.x2 == line.x2 && d.y2 == line.y2);
            if (d.clip && !(mx >= (*d.clip)[0] - 0.5 && mx <= (*d.clip)[2] - 0.5 && my >= (*d.clip)[1] - 0.5 &&
                            my <= (*d.clip)[3] - 0.5))
                continue;
            lit[{edge.upper, edge.lower}] = d.pen;
        }
    }
    return lit;
}

struct LitCase {
    std::int32_t N;
    int display;
    Highlight highlight;
};

// Which labels and cover relations should be lit, straight from divisibility.
LitRole ExpectedLabel(const Highlight& h, std::int32_t v) {
    if (h.e == 0) {
        if (v == h.d) return LitRole::Both;
        if (h.d % v == 0) return LitRole::Divisor;
        if (v % h.d == 0) return LitRole::Multiple;
        return LitRole::None;
    }
    std::int32_t g = h.d, b = h.e;
    while (b) {
        std::swap(g, b);
        b %= g;
    }
    const std::int32_t l = h.d / g * h.e;
    if (v == g && v == l) return LitRole::Both;
    if (v == g) return LitRole::Divisor;
    if (v == l) return LitRole::Multiple;
    return v == h.d || v == h.e ? LitRole::Both : LitRole::None;
}

std::optional<LitRole> ExpectedEdge(const Highlight& h, std::int32_t upper, std::int32_t lower) {
    if (h.e == 0) {
        if (h.d % upper == 0) return LitRole::Divisor;
        if (lower % h.d == 0) return LitRole::Multiple;
        return std::nullopt;
    }
    std::int32_t g = h.d, b = h.e;
    while (b) {
        std::swap(g, b);
        b %= g;
    }
    const std::int32_t l = h.d / g * h.e;
    if (lower % g == 0 && l % upper == 0) return LitRole::Divisor;
    return std::nullopt;
}

TEST(Highlight, LightsTheRightLabelsAndLinesInEveryKindOfLayout) {
    const LitCase cases[] = {
        {360, 1, {12, 0}},       {360, 2, {12, 0}},         {360, 2, {12, 30}},
        {360, 1, {4, 40}},       {12, 3, {2, 0}},           {12, 4, {6, 0}},
        {12, 4, {4, 3}},         {30, 3, {6, 0}},           {30, 5, {5, 0}},
        {30, 6, {6, 10}},        {7290, 3, {810, 0}},       {7290, 4, {270, 0}},
        {7290, 5, {90, 0}},      {7290, 6, {30, 243}},      {210, 4, {6, 0}},
        {210, 6, {35, 0}},       {210, 5, {10, 21}},        {9261000, 5, {1260, 0}},
        {9261000, 6, {8575, 0}}, {9261000, 4, {180, 2450}}, {9261000, 3, {9261000, 0}},
        {9261000, 4, {1, 0}},    {97, 1, {97, 0}},          {1, 2, {1, 0}},
        {360, 2, {12, 12}},  // the same divisor twice: its gcd and lcm are one label
    };
    for (const LitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.N << ", display " << c.display << ", d = " << c.highlight.d
                                          << ", e = " << c.highlight.e);
        const HighlightColors colors = HighlightColorsFor(vcl::clRed);
        const std::vector<TCanvasOp> ops = LitTrace(c.N, c.display, c.highlight);
        const std::map<std::int32_t, LitRole> roles = LabelRolesOf(ops, colors);
        const PictureMap plain = PlainMap(c.N, c.display);
        ASSERT_EQ(roles.size(), plain.Labels().size());
        for (const auto& [value, role] : roles) EXPECT_EQ(role, ExpectedLabel(c.highlight, value)) << value;

        const auto lit = LitEdgesOf(plain, LitDrawsOf(ops));
        int expectedLit = 0;
        for (const MapEdge& edge : plain.Edges()) {
            const std::optional<LitRole> want = ExpectedEdge(c.highlight, edge.upper, edge.lower);
            const auto it = lit.find({edge.upper, edge.lower});
            if (!want) {
                EXPECT_EQ(it, lit.end()) << edge.upper << " - " << edge.lower << " lit";
                continue;
            }
            ++expectedLit;
            ASSERT_NE(it, lit.end()) << edge.upper << " - " << edge.lower << " not lit";
            EXPECT_EQ(it->second, *want == LitRole::Multiple ? colors.multiples : colors.divisors)
                << edge.upper << " - " << edge.lower;
        }
        EXPECT_EQ(static_cast<int>(lit.size()), expectedLit);
    }
}

TEST(Highlight, GcdAndLcmOfTwoChosen) {
    EXPECT_EQ(Gcd(12, 30), 6);
    EXPECT_EQ(Lcm(12, 30), 60);
    EXPECT_EQ(Gcd(4, 40), 4);
    EXPECT_EQ(Lcm(4, 40), 40);
    EXPECT_EQ(Gcd(7, 7), 7);
    // Two coprime divisors of the largest N with many primes: lcm near 2^31.
    EXPECT_EQ(Lcm(1073741824, 1), 1073741824);
    EXPECT_EQ(Lcm(65536, 32767), 2147418112);
    const Highlight pair{12, 30};
    EXPECT_EQ(LabelRole(pair, 6), LitRole::Divisor);
    EXPECT_EQ(LabelRole(pair, 60), LitRole::Multiple);
    EXPECT_EQ(LabelRole(pair, 12), LitRole::Both);
    EXPECT_EQ(LabelRole(pair, 30), LitRole::Both);
    EXPECT_EQ(LabelRole(pair, 2), LitRole::None);
    EXPECT_EQ(LabelRole(pair, 120), LitRole::None);
    EXPECT_EQ(LabelRole({12, 12}, 12), LitRole::Both) << "gcd and lcm at once";
    EXPECT_EQ(LabelRole({12, 12}, 6), LitRole::None);
    EXPECT_EQ(EdgeRole(pair, 12, 6), LitRole::Divisor);
    EXPECT_EQ(EdgeRole(pair, 60, 30), LitRole::Divisor);
    EXPECT_EQ(EdgeRole(pair, 6, 3), LitRole::None);
    EXPECT_EQ(EdgeRole(pair, 120, 60), LitRole::None);
}

TEST(Highlight, NothingChosenDrawsThePlainPictureOpByOp) {
    for (int display = 1; display <= kDisplayCount; ++display) {
        vcl::TRecordingCanvas plain(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        DrawDisplay(plain, {display, 9261000, SharedLevels(9261000), W, H, vcl::clRed});
        EXPECT_EQ(LitTrace(9261000, display, {}), plain.Ops()) << "display " << display;
    }
}

// The lit pass changes colours and adds clipped redraws, never the geometry.
TEST(Highlight, LitPassKeepsEveryCellAndLineOfThePlainOne) {
    vcl::TRecordingCanvas lit(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    MapCanvas mapper(lit);
    HighlightCanvas highlight(mapper, {1260, 0}, HighlightColorsFor(vcl::clRed));
    DrawDisplay(highlight, {6, 9261000, SharedLevels(9261000), W, H, vcl::clRed});
    const PictureMap plain = PlainMap(9261000, 6);
    ASSERT_EQ(mapper.Map().Labels().size(), plain.Labels().size());
    for (std::size_t i = 0; i < plain.Labels().size(); ++i) {
        const MapLabel& a = plain.Labels()[i];
        const MapLabel& b = mapper.Map().Labels()[i];
        EXPECT_EQ(std::tie(a.value, a.x, a.y, a.w, a.h), std::tie(b.value, b.x, b.y, b.w, b.h));
    }
    int clipped = 0;
    for (const TCanvasOp& op : lit.Ops()) clipped += op.kind == TCanvasOp::ClipRect;
    EXPECT_GT(clipped, 0);  // 1260 = 2² 3² 5 7 lies inside the long lines of 9261000
}

// A boxed label lit as both keeps its box's outline: the multiples' half is
// drawn inside it, clear of its right, top and bottom edges.
TEST(Highlight, ABoxedLabelLitAsBothKeepsItsOutline) {
    for (const auto& [N, display, chosen] : {std::tuple{360, 2, 12}, std::tuple{72, 4, 6}, std::tuple{210, 6, 30}}) {
        const std::vector<TCanvasOp> ops = LitTrace(N, display, {chosen, 0});
        std::vector<TCanvasOp> rectangles;
        for (const TCanvasOp& op : ops) {
            if (op.kind == TCanvasOp::Rectangle) rectangles.push_back(op);
            if (op.kind == TCanvasOp::TextOut && op.text == std::to_string(chosen)) break;
            if (op.kind == TCanvasOp::TextOut) rectangles.clear();
        }
        ASSERT_EQ(rectangles.size(), 2u) << N << ": the box, then the multiples' half";
        const TCanvasOp &box = rectangles[0], &half = rectangles[1];
        EXPECT_GT(half.a, box.a) << N;
        EXPECT_EQ(half.b, box.b + 1) << N;
        EXPECT_EQ(half.c, box.c - 1) << N;
        EXPECT_EQ(half.d, box.d - 1) << N;
    }
}

// The divisors a display of N draws: for N > 1 all of them, 1 and N
// included; for N <= 1 only 1.
TEST(Highlight, DrawnDivisors) {
    struct {
        std::int32_t N, value;
        bool drawn;
    } const cases[] = {
        {360, 1, true},
        {360, 360, true},
        {360, 12, true},
        {360, 7, false},
        {360, 720, false},
        {360, 0, false},
        {360, -12, false},
        {2, 1, true},
        {1, 1, true},
        {1, 2, false},
        {0, 1, true},
        {0, 6, false},
        {-12, 1, true},
        {-12, 6, false},
        {-12, 12, false},
        {INT32_MIN, 1, true},
        {INT32_MIN, 2, false},
        {2147483647, 1, true},
        {2147483647, 2147483647, true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDrawnDivisor(c.N, c.value), c.drawn) << c.N << ", " << c.value;
}

TEST(HighlightColors, StandApartFromTheScreenColourTheBlueAndEachOther) {
    const vcl::TColor screens[] = {
        vcl::clRed,
        vcl::clWhite,
        vcl::clBlack,
        vcl::clBlue,
        vcl::RGB(0, 255, 0),
        vcl::RGB(240, 240, 240),
        vcl::RGB(128, 128, 128),
        // The candidates themselves, and colours between them.
        vcl::RGB(0, 255, 255),
        vcl::RGB(0, 170, 0),
        vcl::RGB(255, 255, 0),
        vcl::RGB(255, 0, 255),
        vcl::RGB(255, 140, 0),
        vcl::RGB(0, 230, 0),
        vcl::RGB(255, 40, 40),
        vcl::RGB(255, 150, 200),
        vcl::RGB(140, 200, 255),
        vcl::RGB(150, 150, 150),
        vcl::RGB(0, 128, 128),
        vcl::RGB(128, 0, 0),
        vcl::RGB(200, 255, 200),
        vcl::RGB(0, 0, 128),
        vcl::RGB(255, 200, 0),
        vcl::clBtnFace,
    };
    for (vcl::TColor screen : screens) {
        const HighlightColors c = HighlightColorsFor(screen);
        SCOPED_TRACE(vcl::ColorToHexString(screen) + ": " + vcl::ColorToHexString(c.divisors) + ", " +
                     vcl::ColorToHexString(c.multiples));
        constexpr double kApart = 50;
        EXPECT_GE(ColorDistance(c.divisors, screen), kApart);
        EXPECT_GE(ColorDistance(c.multiples, screen), kApart);
        EXPECT_GE(ColorDistance(c.divisors, vcl::clBlue), kApart);
        EXPECT_GE(ColorDistance(c.multiples, vcl::clBlue), kApart);
        EXPECT_GE(ColorDistance(c.divisors, c.multiples), kApart);
        // Black text stays readable on both (contrast ratio at least 4.5).
        EXPECT_GE(Luminance(c.divisors), 0.175);
        EXPECT_GE(Luminance(c.multiples), 0.175);
    }
    // The pairs chosen for a few screens, the blue lines counted among what they avoid.
    const struct {
        vcl::TColor screen, divisors, multiples;
    } chosen[] = {
        {vcl::RGB(255, 255, 0), vcl::RGB(255, 40, 40), vcl::RGB(140, 200, 255)},
        {vcl::clBlack, vcl::RGB(255, 255, 0), vcl::RGB(255, 40, 40)},
        {vcl::RGB(0, 255, 0), vcl::RGB(255, 40, 40), vcl::RGB(140, 200, 255)},
    };
    for (const auto& c : chosen) {
        const HighlightColors pair = HighlightColorsFor(c.screen);
        EXPECT_EQ(pair.divisors, c.divisors) << vcl::ColorToHexString(c.screen);
        EXPECT_EQ(pair.multiples, c.multiples) << vcl::ColorToHexString(c.screen);
    }
    // Thin yellow lines on white are hard to see, however far apart the hues are.
    EXPECT_LT(ColorDistance(vcl::RGB(255, 255, 0), vcl::clWhite), ColorDistance(vcl::RGB(0, 170, 0), vcl::clWhite));
}

TEST(DivisorText, FactorsWithSuperscriptsAndMiddleDots) {
    EXPECT_EQ(FactorText(1), "1");
    EXPECT_EQ(FactorText(7), "7");
    EXPECT_EQ(FactorText(2147483647), "2147483647");
    EXPECT_EQ(FactorText(1024), "1024 = 2¹⁰");
    EXPECT_EQ(FactorText(1073741824), "1073741824 = 2³⁰");
    EXPECT_EQ(FactorText(360), "360 = 2³ · 3² · 5");
    // Squares of a prime: the last prime tried is the square root itself.
    EXPECT_EQ(FactorText(4), "4 = 2²");
    EXPECT_EQ(FactorText(49), "49 = 7²");
    EXPECT_EQ(FactorText(2147395600), "2147395600 = 2⁴ · 5² · 7² · 331²");
    EXPECT_EQ(FactorText(2095133040), "2095133040 = 2⁴ · 3⁴ · 5 · 7 · 11 · 13 · 17 · 19");
    EXPECT_EQ(FactorText(2147483646), "2147483646 = 2 · 3² · 7 · 11 · 31 · 151 · 331");
    EXPECT_EQ(DivisorCount(1), 1);
    EXPECT_EQ(DivisorCount(2147483647), 2);
    EXPECT_EQ(DivisorCount(2095133040), 1600);
    EXPECT_EQ(DivisorTip(2520, 360, {}), "360 = 2³ · 3² · 5\n24 divisors\ncofactor 2520 / 360 = 7");
    EXPECT_EQ(DivisorTip(7, 1, {}), "1\n1 divisor\ncofactor 7 / 1 = 7");
    EXPECT_EQ(DivisorTip(360, 12, {12, 30}),
              "12 = 2² · 3\n6 divisors\ncofactor 360 / 12 = 30\ngcd(12, 30) = 6, lcm(12, 30) = 60");
    EXPECT_EQ(DivisorTip(360, 30, {12, 30}),
              "30 = 2 · 3 · 5\n8 divisors\ncofactor 360 / 30 = 12\ngcd(12, 30) = 6, lcm(12, 30) = 60");
    EXPECT_EQ(DivisorTip(360, 6, {12, 30}), "6 = 2 · 3\n4 divisors\ncofactor 360 / 6 = 60");
}

// Other words are filled in as templates: a language may reorder the places or repeat one.
TEST(DivisorText, TipWordsAreTemplates) {
    const DivisorTipWords words{"[%1]", "<%1>", "%3 = %1 : %2", "%4 ⊇ %1, %2 ⊇ %3 (%1)"};
    struct {
        std::int32_t N, value;
        Highlight highlight;
        const char* tip;
    } const cases[] = {
        {7, 1, {}, "1\n[1]\n7 = 7 : 1"},
        {2520, 360, {}, "360 = 2³ · 3² · 5\n<24>\n7 = 2520 : 360"},
        {360, 12, {12, 30}, "12 = 2² · 3\n<6>\n30 = 360 : 12\n60 ⊇ 12, 30 ⊇ 6 (12)"},
        {360, 6, {12, 30}, "6 = 2 · 3\n<4>\n60 = 360 : 6"},
        {360, 7, {}, "7\n<2>"},  // no cofactor for a number that does not divide N
    };
    for (const auto& c : cases) EXPECT_EQ(DivisorTip(c.N, c.value, c.highlight, words), c.tip) << c.value;
}

}  // namespace
}  // namespace hasse
