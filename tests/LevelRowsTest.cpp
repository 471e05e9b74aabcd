// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CanvasOps.h"
#include "diagram/Display.h"
#include "diagram/LevelRows.h"
#include "lattice/DivisorLevels.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

using test_support::CentreOf;
using test_support::LabelsOf;
using test_support::Line;
using test_support::LinesOf;
using vcl::TCanvasOp;

// Every character 10 pixels wide, every text 20 high: even extents, exact centres.
vcl::TRecordingCanvas MakeCanvas() { return vcl::TRecordingCanvas(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20)); }

// Draws the whole display for N into a fresh recording canvas and returns every operation in
// order, with the frame first. The default 617 × 639 area gives odd sizes, so the halving and
// thirds in the layout round down.
std::vector<TCanvasOp> DrawRows(std::int32_t N, int display, int W = 617, int H = 639) {
    auto canvas = MakeCanvas();
    DrawDisplay(canvas, {display, N, SharedLevels(N), W, H, vcl::clRed});
    return canvas.Ops();
}

TEST(Frame, FillsThenSetsPenAndFont) {
    const auto ops = DrawRows(210, 1);
    ASSERT_GE(ops.size(), 5u);
    // The fill is outlined with whatever pen the canvas held before the frame.
    const std::vector<TCanvasOp> frame(ops.begin(), ops.begin() + 5);
    // The pen and font come after the fill. Font size 18 follows from 210's widest level of six
    // divisors, as the table in the next test gives.
    EXPECT_EQ(frame, (std::vector<TCanvasOp>{{TCanvasOp::BrushColor, vcl::clRed},
                                             {TCanvasOp::BrushStyle, vcl::bsSolid},
                                             {TCanvasOp::Rectangle, 0, 0, 617, 639},
                                             {TCanvasOp::PenColor, vcl::clBlue},
                                             {TCanvasOp::FontSize, 18}}));
}

TEST(Frame, FontSizeAndMarginByWidestLevel) {
    struct {
        int M, size, margin;
    } const table[] = {{1, 20, 4},  {5, 20, 4}, {6, 18, 3}, {9, 18, 3}, {10, 12, 2}, {11, 12, 2}, {12, 10, 2},
                       {14, 10, 2}, {15, 8, 2}, {19, 8, 2}, {20, 7, 1}, {50, 7, 1},  {274, 7, 1}};
    for (const auto& row : table) {
        const FontChoice font = FontForWidestLevel(row.M);
        EXPECT_EQ(font.size, row.size) << "M = " << row.M;
        EXPECT_EQ(font.margin, row.margin) << "M = " << row.M;
    }
}

TEST(LevelRows, WorkedExample210) {
    const auto ops = DrawRows(210, 1);
    const auto lines = LinesOf(ops);
    // 210 has levels of 1, 4, 6, 4 and 1 divisors. Its covers are 4 + 12 + 12 + 4 = 32.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(
        std::vector<Line>(lines.begin(), lines.begin() + 4),
        (std::vector<Line>{{308, 106, 123, 212}, {308, 106, 246, 212}, {308, 106, 369, 212}, {308, 106, 492, 212}}));

    // Lines out of a level come before its labels, so the first label follows the first four lines.
    std::size_t firstText = 0;
    while (ops[firstText].kind != TCanvasOp::TextOut) ++firstText;
    EXPECT_EQ(LinesOf({ops.begin(), ops.begin() + firstText}).size(), 4u);

    // Five levels give row height 639 / 6 = 106, so rows sit at 106 through 530. A level of k
    // labels is spaced 617 / (k + 1): 123 for four labels and 88 for six.
    const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
        {"210", {308, 106}}, {"105", {123, 212}}, {"70", {246, 212}}, {"42", {369, 212}},
        {"30", {492, 212}},  {"35", {88, 318}},   {"21", {176, 318}}, {"15", {264, 318}},
        {"14", {352, 318}},  {"10", {440, 318}},  {"6", {528, 318}},  {"7", {123, 424}},
        {"5", {246, 424}},   {"3", {369, 424}},   {"2", {492, 424}},  {"1", {308, 530}}};
    std::vector<std::pair<std::string, std::pair<int, int>>> actual;
    for (const auto& label : LabelsOf(ops)) actual.push_back({label.text, CentreOf(label)});
    EXPECT_EQ(actual, expected);
}

TEST(LevelRows, EveryLineJoinsADivisorToItTimesAPrime) {
    // 360 has members that are not in numeric order; each edge must still join d and d·p.
    auto canvas = MakeCanvas();
    const DivisorLevels levels = BuildLevels(360);
    DrawLevelRows(canvas, levels, 617, 639, LabelStyle::Plain, 3);
    int edges = 0;
    // Counts pairs on adjacent levels where the lower value divides the upper. That is each cover,
    // found independently of the drawing order.
    for (int L = 0; L + 1 < levels.LevelCount(); ++L)
        for (std::int32_t upper : levels.DivisorTable[L])
            for (std::int32_t lower : levels.DivisorTable[L + 1]) edges += upper % lower == 0;
    EXPECT_EQ(static_cast<int>(LinesOf(canvas.Ops()).size()), edges);
    // 2^3·3^2·5: for each prime, every divisor that it divides has one edge down along it.
    EXPECT_EQ(edges, 3 * 3 * 2 + 4 * 2 * 2 + 4 * 3 * 1);
}

TEST(LevelRows, BoxedLabelWorkedExample) {
    vcl::TRecordingCanvas canvas(vcl::FixedExtent(21), vcl::FixedExtent(29));
    // With text 21 wide and 29 high centred at (308, 106), the text's top-left is (298, 92).
    // Margin 3 widens the box to 295..322 by 89..124.
    DrawNumberLabel(canvas, 210, 308, 106, LabelStyle::Boxed, 3);
    EXPECT_EQ(canvas.Ops(), (std::vector<TCanvasOp>{{TCanvasOp::Rectangle, 295, 89, 322, 124},
                                                    {TCanvasOp::TextOut, 298, 92, 21, 29, "210"}}));
}

TEST(LevelRows, BoxedAddsOneBoxBeforeEachTextAndChangesNothingElse) {
    const auto plain = DrawRows(360, 1);
    const auto boxed = DrawRows(360, 2);
    std::vector<TCanvasOp> withoutBoxes;
    for (std::size_t i = 0; i < boxed.size(); ++i) {
        // The check starts above index 2 to skip the frame rectangle. Every later rectangle must
        // be a label box followed directly by its text.
        if (i > 2 && boxed[i].kind == TCanvasOp::Rectangle) {
            ASSERT_LT(i + 1, boxed.size());
            EXPECT_EQ(boxed[i + 1].kind, TCanvasOp::TextOut);
            continue;
        }
        withoutBoxes.push_back(boxed[i]);
    }
    EXPECT_EQ(withoutBoxes, plain);
}

struct ShapeCase {
    std::int32_t N;
    int levels, lines, fontSize;
};

// Names a failing parameter by its N in GoogleTest output.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << "N = " << c.N; }

class LevelRowShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LevelRowShapes, CountsAndFont) {
    const auto [N, levelCount, lineCount, fontSize] = GetParam();
    const auto ops = DrawRows(N, 1);
    EXPECT_EQ(static_cast<int>(LinesOf(ops).size()), lineCount);
    EXPECT_EQ(test_support::OpsOfKind(ops, TCanvasOp::FontSize).front().a, fontSize);
    // Rows are spaced H / (levels + 1). The first label sits on row one, and the last label, 1, is
    // centred horizontally on the bottom row.
    const int R = 639 / (levelCount + 1);
    const auto labels = LabelsOf(ops);
    EXPECT_EQ(CentreOf(labels.front()).second, R);
    EXPECT_EQ(CentreOf(labels.back()), std::make_pair(617 / 2, levelCount * R));
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelRowShapes,
                         ::testing::Values(ShapeCase{1, 1, 0, 20}, ShapeCase{-5, 1, 0, 20}, ShapeCase{97, 2, 1, 20},
                                           ShapeCase{1 << 30, 31, 30, 20},
                                           ShapeCase{4 * 3 * 5 * 7 * 11 * 13 * 17, 9, 128 + 6 * 96, 7}));

TEST(LevelRows, PowerOfTwoStandsInTheMiddle) {
    const auto labels = LabelsOf(DrawRows(1 << 30, 1));
    ASSERT_EQ(labels.size(), 31u);
    // Every level of 2³⁰ holds one divisor, so each label is centred at 617 / 2.
    for (const auto& label : labels) EXPECT_EQ(CentreOf(label).first, 617 / 2) << label.text;
}

TEST(LevelRows, WidestLevelOf32BitNDrawsInsideTheTable) {
    const auto ops = DrawRows(1745944200, 2);
    // 1745944200 has 1536 divisors, and boxed rows still draw a label for each.
    EXPECT_EQ(LabelsOf(ops).size(), 1536u);
}

}  // namespace
}  // namespace hasse
