// SPDX-License-Identifier: MIT
// The column of controls at several window sizes, and the drawing area a resize leaves.
#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <ostream>

#include "FormFixture.h"
#include "Hasse/Hasse.h"

namespace {

struct LayoutCase {
    int width, height;
    int left, columnWidth, editHeight;
    int tops[7], heights[7];
};

// Case names read as the outer size, "720x639".
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.width << 'x' << c.height; }

class FormLayout : public FormTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FormLayout, ControlsStandInTheRightColumn) {
    const LayoutCase& c = GetParam();
    SetOuterSize(c.width, c.height);
    const vcl::TEdit& edit = *Form1->Edit1;
    EXPECT_EQ(edit.Left(), c.left);
    EXPECT_EQ(edit.Top(), 40);
    EXPECT_EQ(edit.Width(), c.columnWidth);
    EXPECT_EQ(edit.Height(), c.editHeight);
    const auto buttons = Form1->Buttons();
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(buttons[k]->Left(), c.left) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Top(), c.tops[k]) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Width(), c.columnWidth) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Height(), c.heights[k]) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Widget()->geometry(), QRect(c.left, c.tops[k], c.columnWidth, c.heights[k]));
    }
    // The resize leaves the drawing area in the screen colour, outlined by the
    // pen the canvas has (black before any display), and no diagram.
    const int W = c.width * 6 / 7;
    EXPECT_EQ(Pixel(W / 2, c.height / 2), kRed);
    EXPECT_EQ(Pixel(0, c.height / 2), kBlack);
    EXPECT_EQ(Pixel(W - 1, c.height / 2), kBlack);
    EXPECT_EQ(Pixel(W, c.height / 2), kButtonFace);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FormLayout,
    ::testing::Values(
        LayoutCase{720, 639, 634, 68, 43, {114, 189, 263, 338, 412, 487, 561}, {43, 37, 43, 43, 37, 37, 37}},
        LayoutCase{1000, 800, 880, 95, 55, {136, 232, 328, 424, 520, 616, 712}, {55, 48, 55, 55, 48, 48, 48}}));

}  // namespace
