// SPDX-License-Identifier: MIT
// The picture map against the drawing it was read from: hit tests, lines and
// the cover relations they stand for, in every layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "CanvasOps.h"
#include "diagram/Display.h"
#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "lattice/DivisorLevels.h"
#include "support/Divisors.h"
#include "vcl/ForwardingCanvas.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

using test_support::LabelsOf;
using test_support::Line;
using test_support::LinesOf;
using vcl::TCanvasOp;

// Every character 10 pixels wide, every text 20 high, as in the layout tests.
PictureMap MapOf(std::int32_t N, int display, int W = 617, int H = 639) {
    MapCanvas canvas(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    DrawDisplay(canvas, {display, N, SharedLevels(N), W, H, vcl::clRed});
    return canvas.TakeMap();
}

std::vector<TCanvasOp> TraceOf(std::int32_t N, int display, int W = 617, int H = 639) {
    vcl::TRecordingCanvas canvas(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    DrawDisplay(canvas, {display, N, SharedLevels(N), W, H, vcl::clRed});
    return canvas.Ops();
}

struct HitCase {
    std::int32_t N;
    int display;
    int x, y;
    std::int32_t hit;  // 0: no label there
};

TEST(PictureMap, LabelAtFindsTheTopmostLabelHoldingThePoint) {
    const HitCase cases[] = {
        // Level rows: 360's cell is 293..322 by 69..88.
        {360, 1, 308, 79, 360},
        {360, 1, 293, 69, 360},
        {360, 1, 322, 88, 360},
        {360, 1, 323, 79, 0},  // right and bottom edges of the cell are outside
        {360, 1, 308, 89, 0},
        {360, 1, 250, 79, 0},   // between labels of one row
        {360, 1, 308, 110, 0},  // between rows
        // Diamond: a boxed label answers on its box beyond the text cell, a plain one does not.
        {12, 4, 357, 111, 12},
        {12, 4, 381, 135, 12},
        {12, 4, 382, 123, 0},  // right and bottom edges of the box are outside
        {12, 4, 369, 136, 0},
        {12, 3, 357, 111, 0},
        {12, 3, 369, 123, 12},
        // Three-prime lattices.
        {30, 3, 308, 91, 30},
        {30, 3, 300, 150, 0},
        {7290, 3, 476, 53, 7290},
        // Four primes, style B: 264600 and 343000 share a cell, and 308700 is
        // drawn later over part of it.
        {9261000, 5, 195, 164, 343000},
        {9261000, 5, 253, 182, 343000},
        {9261000, 5, 224, 173, 308700},
        {9261000, 5, 254, 182, 0},
        {9261000, 5, 200, 100, 0},
        {210, 6, 229, 82, 210},
        {210, 6, 300, 95, 0},
        {1, 1, 5, 5, 0},
    };
    for (const HitCase& c : cases) {
        const PictureMap map = MapOf(c.N, c.display);
        const MapLabel* label = map.LabelAt(c.x, c.y);
        SCOPED_TRACE(::testing::Message()
                     << "N = " << c.N << ", display " << c.display << ", (" << c.x << ", " << c.y << ")");
        if (c.hit == 0) {
            EXPECT_EQ(label, nullptr) << "hit " << label->value;
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->value, c.hit);
        }
    }
}

TEST(PictureMap, LabelOfFindsEveryDivisorAtItsCell) {
    const PictureMap map = MapOf(360, 2);
    const MapLabel* label = map.LabelOf(72);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->value, 72);
    EXPECT_TRUE(label->boxed);
    EXPECT_EQ(map.LabelAt(label->CentreX(), label->CentreY()), label);
    EXPECT_EQ(map.LabelOf(7), nullptr);
}

// The map says what the trace says: each text cell with the box drawn right
// before it, each line with its ends; and mapping passes the drawing on unchanged.
TEST(PictureMap, AgreesWithTheTraceOpByOp) {
    for (const auto& [N, display] : std::vector<std::pair<std::int32_t, int>>{
             {360, 1}, {360, 2}, {12, 3}, {12, 4}, {30, 5}, {7290, 4}, {210, 6}, {9261000, 6}, {1, 2}, {97, 4}}) {
        SCOPED_TRACE(::testing::Message() << "N = " << N << ", display " << display);
        const std::vector<TCanvasOp> plain = TraceOf(N, display);

        vcl::TRecordingCanvas recorder(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        MapCanvas mapper(recorder);
        DrawDisplay(mapper, {display, N, SharedLevels(N), 617, 639, vcl::clRed});
        EXPECT_EQ(recorder.Ops(), plain);

        const PictureMap& map = mapper.Map();
        const auto labels = LabelsOf(plain);
        ASSERT_EQ(map.Labels().size(), labels.size());
        std::size_t textIndex = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (plain[i].kind != TCanvasOp::TextOut) continue;
            const MapLabel& label = map.Labels()[textIndex++];
            EXPECT_EQ(std::to_string(label.value), plain[i].text);
            EXPECT_EQ(std::tie(label.x, label.y, label.w, label.h),
                      std::tie(plain[i].a, plain[i].b, plain[i].c, plain[i].d));
            const bool boxed = i > 0 && plain[i - 1].kind == TCanvasOp::Rectangle;
            EXPECT_EQ(label.boxed, boxed) << plain[i].text;
            if (boxed) {
                EXPECT_EQ(std::tie(label.bx1, label.by1, label.bx2, label.by2),
                          std::tie(plain[i - 1].a, plain[i - 1].b, plain[i - 1].c, plain[i - 1].d));
            }
        }
        const auto lines = LinesOf(plain);
        ASSERT_EQ(map.Lines().size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const MapLine& line = map.Lines()[i];
            EXPECT_EQ((test_support::Line{line.x1, line.y1, line.x2, line.y2}), lines[i]);
        }
    }
}

TEST(PictureMap, MapDisplayMeasuresOnTheGivenCanvasAndPaintsNothing) {
    vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    measure.Font.Size = 11;
    measure.Clear();
    const PictureMap map = MapDisplay({4, 9261000, SharedLevels(9261000), 617, 639, vcl::clRed}, measure);
    EXPECT_EQ(map.Labels(), MapOf(9261000, 4).Labels());
    EXPECT_EQ(map.Lines(), MapOf(9261000, 4).Lines());
    for (const TCanvasOp& op : measure.Ops()) EXPECT_EQ(op.kind, TCanvasOp::FontSize) << FormatCanvasOp(op);
    EXPECT_EQ(measure.Font.Size, 11);
}

}  // namespace

// Beside MapRect, where GoogleTest looks for it; static, as only this file prints it.
static void PrintTo(const MapRect& r, std::ostream* os) {
    *os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

namespace {

// The box around every operation of a recorded drawing: rectangles, both
// ends of each line and each text cell.
MapRect BoxOf(const std::vector<TCanvasOp>& ops) {
    MapRect box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    auto reach = [&box](int x1, int y1, int x2, int y2) {
        box = {std::min(box.x1, x1), std::min(box.y1, y1), std::max(box.x2, x2), std::max(box.y2, y2)};
    };
    for (const Line& l : LinesOf(ops))
        reach(std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2) + 1, std::max(l.y1, l.y2) + 1);
    for (const TCanvasOp& op : ops) {
        if (op.kind == TCanvasOp::Rectangle) reach(op.a, op.b, op.c, op.d);
        if (op.kind == TCanvasOp::TextOut) reach(op.a, op.b, op.a + op.c, op.b + op.d);
    }
    return box;
}

struct ExtentCase {
    const char* name;
    std::int32_t N;
    int display;
    Highlight lit;
    bool reachesLeft;  // the layout puts something left of the drawing area
};

TEST(PictureMap, ExtentHoldsEverythingDrawnWhereverItFalls) {
    const ExtentCase cases[] = {
        {"rows", 360, 1, {}, false},
        {"boxed rows wider than the area", 1745944200, 2, {}, true},
        {"oblique lattice", 360, 3, {}, true},
        {"oblique lattice, boxed", 360, 4, {}, true},
        {"oblique lattice, lit", 360, 4, {12, 30}, true},
        {"45-degree lattice", 9261000, 5, {}, false},
        {"45-degree lattice, boxed and lit", 9261000, 6, {210, 0}, false},
        {"one divisor", 1, 2, {}, false},
    };
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture{c.display, c.N, SharedLevels(c.N), 617, 639, vcl::clRed, c.lit};
        vcl::TRecordingCanvas recorder(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        DrawPicture(recorder, picture);
        vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        const PictureMap map = MapPicture(picture, measure);
        const MapRect box = BoxOf(recorder.Ops());
        EXPECT_EQ(map.Extent(), box);
        EXPECT_EQ(map.Extent().x1 < 0, c.reachesLeft);
        EXPECT_LE(map.Extent().x1, 0);
        EXPECT_GE(map.Extent().x2, 617) << "the frame is drawn";
    }
}

TEST(PictureMap, EdgesOfEachLayout) {
    // Level rows: one line per cover, from the upper member to the lower.
    EXPECT_EQ(MapOf(12, 1).Edges(),
              (std::vector<MapEdge>{{12, 6, 0}, {12, 4, 1}, {6, 3, 2}, {6, 2, 3}, {4, 2, 4}, {3, 1, 5}, {2, 1, 6}}));
    // Diamond of 12 = 3 · 2²: lines along 3 first, then along 2 through three divisors each.
    EXPECT_EQ(MapOf(12, 3).Edges(),
              (std::vector<MapEdge>{{12, 4, 0}, {6, 2, 1}, {3, 1, 2}, {12, 6, 3}, {6, 3, 3}, {4, 2, 4}, {2, 1, 4}}));
    // A lattice line runs the whole axis: 7290 = 2 · 3⁶ · 5 has lines through seven divisors.
    const PictureMap lattice = MapOf(7290, 3);
    int longest = 0;
    for (const MapLine& line : lattice.Lines())
        longest = std::max(longest, static_cast<int>(LineChain(line.from, line.to).size()));
    EXPECT_EQ(longest, 7);
}

TEST(PictureMap, LineChainWalksThePrimePower) {
    EXPECT_EQ(LineChain(7290, 10), (std::vector<std::int32_t>{7290, 2430, 810, 270, 90, 30, 10}));
    EXPECT_EQ(LineChain(12, 6), (std::vector<std::int32_t>{12, 6}));
    EXPECT_EQ(LineChain(2147483647, 1), (std::vector<std::int32_t>{2147483647, 1}));
    EXPECT_EQ(LineChain(5, 5), (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(LineChain(12, 2).empty());  // 6 is no prime power
    EXPECT_TRUE(LineChain(12, 5).empty());
    EXPECT_TRUE(LineChain(0, 0).size() == 1 && LineChain(3, 0).empty());
}

// Every display on a range of N: the labels are N's divisors once each, the
// edges are exactly the cover relations, once each, and each line's ends lie
// on the centres of the labels it was noted with.
TEST(PictureMap, EdgesAreTheCoverRelationsInEveryDisplay) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t N = -2; N <= 400; ++N) numbers.push_back(N);
    for (std::int32_t N : {1024, 7290, 9261000, 1745944200, 2095133040, 2147483647, 1073741824, 2 * 3 * 5 * 7 * 11})
        numbers.push_back(N);
    for (std::int32_t N : numbers) {
        const std::multiset<std::pair<std::int32_t, std::int32_t>> covers = test_support::CoversByTrial(N);
        std::vector<std::int32_t> divisors = N >= 1 ? test_support::DivisorsByTrial(N) : std::vector<std::int32_t>{1};
        std::sort(divisors.begin(), divisors.end());
        for (int display = 1; display <= kDisplayCount; ++display) {
            SCOPED_TRACE(::testing::Message() << "N = " << N << ", display " << display);
            const PictureMap map = MapOf(N, display);
            std::vector<std::int32_t> drawn;
            for (const MapLabel& label : map.Labels()) drawn.push_back(label.value);
            std::sort(drawn.begin(), drawn.end());
            ASSERT_EQ(drawn, divisors);

            std::multiset<std::pair<std::int32_t, std::int32_t>> edges;
            for (const MapEdge& edge : map.Edges()) edges.insert({edge.upper, edge.lower});
            ASSERT_EQ(edges, covers);

            for (const MapLine& line : map.Lines()) {
                const MapLabel* from = map.LabelOf(line.from);
                const MapLabel* to = map.LabelOf(line.to);
                ASSERT_TRUE(from && to) << line.from << " - " << line.to;
                EXPECT_LE(std::abs(from->CentreX() - line.x1), 1) << line.from;
                EXPECT_LE(std::abs(from->CentreY() - line.y1), 1) << line.from;
                EXPECT_LE(std::abs(to->CentreX() - line.x2), 1) << line.to;
                EXPECT_LE(std::abs(to->CentreY() - line.y2), 1) << line.to;
            }
        }
    }
}

// The lit pass draws a lit label's box and cell again in its colours, in two
// halves for a label lit as both; its map still has every label where the
// plain map has it, with the box the layout gave.
TEST(PictureMap, LitLabelsKeepTheirBoxesAndCells) {
    const struct {
        std::int32_t N;
        int display;
        Highlight lit;
    } cases[] = {
        {360, 1, {12, 0}}, {360, 2, {12, 0}},  {360, 2, {12, 30}},          {360, 3, {12, 30}},
        {360, 4, {12, 0}}, {360, 4, {12, 30}}, {9261000, 5, {210, 0}},      {9261000, 6, {210, 0}},
        {1, 2, {1, 0}},    {1, 1, {1, 0}},     {1745944200, 2, {2520, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << ", display " << c.display << ", " << c.lit.d << "," << c.lit.e);
        const Picture picture{c.display, c.N, SharedLevels(c.N), 617, 639, vcl::clRed, c.lit};
        vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        const PictureMap lit = MapPicture(picture, measure), plain = MapDisplay(picture, measure);
        ASSERT_FALSE(plain.Labels().empty());
        EXPECT_EQ(lit.Labels(), plain.Labels());
        EXPECT_GE(lit.Lines().size(), plain.Lines().size());
    }
}

// A picture drawn moved onto an image of its own is mapped moved, boxes too.
TEST(PictureMap, AShiftedDrawingMovesItsLabelsAndBoxes) {
    const Picture picture{2, 360, SharedLevels(360), 617, 639, vcl::clRed, {}};
    const PictureMap plain = MapOf(360, 2);
    MapCanvas mapper(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    vcl::TShiftedCanvas shifted(mapper, -40, 25);
    DrawDisplay(shifted, picture);
    const std::vector<MapLabel>& moved = mapper.Map().Labels();
    ASSERT_EQ(moved.size(), plain.Labels().size());
    for (std::size_t k = 0; k < moved.size(); ++k) {
        MapLabel expected = plain.Labels()[k];
        ASSERT_TRUE(expected.boxed);
        expected.x -= 40;
        expected.bx1 -= 40;
        expected.bx2 -= 40;
        expected.y += 25;
        expected.by1 += 25;
        expected.by2 += 25;
        EXPECT_EQ(moved[k], expected);
    }
}

TEST(PictureMap, NotesAreNotRecordedButPassedOn) {
    vcl::TRecordingCanvas inner(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    MapCanvas mapper(inner);
    vcl::TRecordingCanvas outer(mapper);
    inner.Clear();  // the settings outer took over on construction
    outer.NoteLine(12, 6);
    outer.MoveTo(1, 2);
    outer.LineTo(3, 4);
    EXPECT_EQ(inner.Ops(), (std::vector<TCanvasOp>{{TCanvasOp::MoveTo, 1, 2}, {TCanvasOp::LineTo, 3, 4}}));
    ASSERT_EQ(mapper.Map().Lines().size(), 1u);
    EXPECT_EQ(mapper.Map().Lines()[0], (MapLine{1, 2, 3, 4, 12, 6}));
}

}  // namespace
}  // namespace hasse
