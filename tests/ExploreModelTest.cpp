// SPDX-License-Identifier: MIT
// The exploration model on its own, as every surface drives it: stories of
// presses, clicks, keys, zooms, resizes and colour changes, with what is lit,
// the focus and the view checked after each step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "diagram/Picture.h"
#include "explore/Explorer.h"
#include "explore/Zoom.h"
#include "vcl/MeasureCanvas.h"

namespace {

using hasse::Explorer;
using hasse::Highlight;
using hasse::ViewPoint;

// A surface as small as the window's: it draws with a measuring canvas and
// tells the model what it drew; its view is the area less 17-pixel scroll
// bars when zoomed.
class ModelSurface {
public:
    ModelSurface(int width, int height) : width_(width), height_(height) {
        model.SetArea(width, height);
        model.SetLayoutAt([this](int step) { return Layout(step, false); });
        Sync();
    }

    void Press(std::int32_t N, int display) {
        picture_ = hasse::PictureOf(display, N, width_, height_);
        shown_ = true;
        Apply(model.Press());
    }
    // A colour change: the picture goes until the next press.
    void Drop() {
        model.Drop();
        shown_ = false;
    }
    void Resize(int width, int height) {
        Drop();
        width_ = width;
        height_ = height;
        model.SetArea(width, height);
        Sync();
    }
    void Apply(unsigned change) {
        if ((change & Explorer::kDraw) && shown_)
            model.Drawn(Layout(model.Whole() ? 0 : model.Step(), true), &picture_.Levels(), picture_.N);
        Sync();
    }
    // Where label v's anchor point shows in the view.
    ViewPoint OnScreen(std::int32_t v) const {
        const hasse::MapLabel* label = model.Map().LabelOf(v);
        EXPECT_NE(label, nullptr) << v;
        if (!label) return {};
        const ViewPoint p = hasse::AnchorPoint(*label);
        return {p.x - model.Scroll().x, p.y - model.Scroll().y};
    }
    bool InView(std::int32_t v) const {
        const ViewPoint p = OnScreen(v);
        return p.x >= 0 && p.y >= 0 && p.x < ViewWidth() && p.y < ViewHeight();
    }
    int ViewWidth() const { return model.Step() ? width_ - 17 : width_; }
    int ViewHeight() const { return model.Step() ? height_ - 17 : height_; }

    Explorer model;

private:
    hasse::PictureMap Layout(int step, bool lit) {
        hasse::Picture p = picture_;
        p.width = hasse::ZoomedSide(width_, step);
        p.height = hasse::ZoomedSide(height_, step);
        if (lit) p.highlight = model.Lit();
        return lit ? hasse::MapPicture(p, measure_) : hasse::MapDisplay(p, measure_);
    }
    // The view as the surface has it: its size, and its scroll where the picture lets it be.
    void Sync() {
        const ViewPoint s = model.Scroll();
        model.SetView({s.x, s.y, ViewWidth(), ViewHeight()});
    }

    int width_, height_;
    hasse::Picture picture_;
    bool shown_ = false;
    vcl::TMeasureCanvas measure_{vcl::FixedWidthPerChar(7), vcl::FixedExtent(13)};
};

void ExpectNear(ViewPoint got, ViewPoint want, int within, const std::string& when) {
    EXPECT_LE(std::abs(got.x - want.x), within) << when << ": x " << got.x << " for " << want.x;
    EXPECT_LE(std::abs(got.y - want.y), within) << when << ": y " << got.y << " for " << want.y;
}

// One session from press to whole drawing, as a person explores.
TEST(ExploreModel, AStoryOfZoomClickKeysPressColourAndWholeDrawing) {
    ModelSurface s(617, 639);
    s.Press(360, 2);
    ASSERT_TRUE(s.model.HasPicture());
    EXPECT_EQ(s.model.Step(), 0);
    EXPECT_FALSE(s.model.Lit().Active());

    // A click lights 12 and puts the focus on it; the view does not move.
    const ViewPoint at = s.OnScreen(12);
    s.Apply(s.model.Click(at.x, at.y, false));
    EXPECT_EQ(s.model.Lit(), (Highlight{12, 0}));
    EXPECT_EQ(s.model.Focus(), 12);
    EXPECT_EQ(s.model.Scroll(), (ViewPoint{0, 0}));

    // The wheel in to 32x and out to 1x about the pointer on 12: 12 stays under it.
    for (int step = 1; step < hasse::kZoomStepCount; ++step) {
        s.Apply(s.model.ZoomAt(1, at.x, at.y));
        ASSERT_EQ(s.model.Step(), step);
        ExpectNear(s.OnScreen(12), at, 3, "in to step " + std::to_string(step));
    }
    for (int step = hasse::kZoomStepCount - 2; step >= 0; --step) {
        s.Apply(s.model.ZoomAt(-1, at.x, at.y));
        ASSERT_EQ(s.model.Step(), step);
        ExpectNear(s.OnScreen(12), at, 3, "out to step " + std::to_string(step));
    }
    EXPECT_EQ(s.model.Lit(), (Highlight{12, 0}));

    // Keys zoom about the focused label, not the middle of the view.
    s.Apply(s.model.ZoomBy(1));
    s.Apply(s.model.ZoomBy(1));
    s.Apply(s.model.ZoomBy(1));
    EXPECT_EQ(s.model.Step(), 3);
    ExpectNear(s.OnScreen(12), at, 3, "keys at 3x");

    // An arrow walks to the label above, which the view keeps in sight.
    s.Apply(s.model.Arrow(hasse::Walk::Up));
    const std::int32_t up = s.model.Focus();
    EXPECT_NE(up, 12);
    EXPECT_EQ(up % 12, 0);
    EXPECT_TRUE(s.InView(up));

    // Ctrl+click the focused label's neighbour: the pair, and Esc clears it.
    const ViewPoint upAt = s.OnScreen(up);
    s.Apply(s.model.Click(upAt.x + s.model.Scroll().x, upAt.y + s.model.Scroll().y, true));
    EXPECT_EQ(s.model.Lit(), (Highlight{12, up}));
    s.Apply(s.model.ClearLit());
    EXPECT_FALSE(s.model.Lit().Active());

    // Another press keeps the step, on the label at the middle of the view.
    const std::int32_t middle = s.model.MiddleLabel();
    s.Press(360, 1);
    EXPECT_EQ(s.model.Step(), 3);
    const ViewPoint centre{s.ViewWidth() / 2, s.ViewHeight() / 2};
    ExpectNear(s.OnScreen(middle), centre, 1, "after a press");

    // A colour change drops the picture; the next press centres on the same label.
    s.Drop();
    EXPECT_FALSE(s.model.HasPicture());
    s.Press(360, 2);
    EXPECT_EQ(s.model.Step(), 3);
    ExpectNear(s.OnScreen(middle), centre, 1, "after a colour change");

    // The whole drawing: nothing smaller, and in again is 1x.
    s.Apply(s.model.WholeDrawing());
    EXPECT_TRUE(s.model.Whole());
    EXPECT_EQ(s.model.ZoomBy(-1), Explorer::kNone);
    s.Apply(s.model.ZoomBy(1));
    EXPECT_FALSE(s.model.Whole());
    EXPECT_EQ(s.model.Step(), 0);
    EXPECT_EQ(s.model.Scroll(), (ViewPoint{0, 0}));
}

// A resize of a zoomed view keeps the label at its middle for the next press,
// taken from the view before the resize.
TEST(ExploreModel, AResizeKeepsTheLabelAtTheMiddleOfTheOldView) {
    ModelSurface s(1371, 1000);
    s.Press(360, 2);
    s.Apply(s.model.ZoomBy(1));
    s.Apply(s.model.ZoomBy(1));
    s.Apply(s.model.ZoomBy(1));
    s.Apply(s.model.ZoomBy(1));
    ASSERT_EQ(s.model.Step(), 4);
    const std::int32_t middle = s.model.MiddleLabel();
    s.Resize(603, 600);
    s.Press(360, 2);
    ExpectNear(s.OnScreen(middle), {s.ViewWidth() / 2, s.ViewHeight() / 2}, 1, "after the resize");
}

// A focused label that a zoom would push out of the view is kept in it.
TEST(ExploreModel, ZoomKeepsTheFocusedLabelInView) {
    ModelSurface s(617, 639);
    s.Press(1745944200, 2);
    s.Apply(s.model.ZoomBy(4));
    ASSERT_EQ(s.model.Step(), 4);
    s.Apply(s.model.Arrow(hasse::Walk::Down));  // the first key focuses the first label drawn
    const std::int32_t focus = s.model.Focus();
    ASSERT_TRUE(s.InView(focus));
    for (int i = 0; i < 6; ++i) {
        s.Apply(s.model.ZoomBy(1));
        EXPECT_TRUE(s.InView(focus)) << "at step " << s.model.Step();
    }
}

// Focus that comes with a click is the click's; by Tab it starts on N.
TEST(ExploreModel, FocusByTheKeyboardStartsOnNAndByAClickOnTheLabelClicked) {
    ModelSurface s(617, 639);
    s.Press(360, 1);
    EXPECT_EQ(s.model.FocusIn(true), Explorer::kNone);
    EXPECT_EQ(s.model.Focus(), 0);
    s.Apply(s.model.FocusIn(false));
    EXPECT_EQ(s.model.Focus(), 360);
    const ViewPoint at = s.OnScreen(18);
    s.Apply(s.model.Click(at.x, at.y, false));
    EXPECT_EQ(s.model.Focus(), 18);
    s.Apply(s.model.FocusIn(false));
    EXPECT_EQ(s.model.Focus(), 18);
}

struct ClickCase {
    Highlight lit;
    std::int32_t value;
    bool second;
    Highlight next;
};

class NextHighlightTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(NextHighlightTest, ClickRule) {
    const ClickCase& c = GetParam();
    EXPECT_EQ(hasse::NextHighlight(c.lit, c.value, c.second), c.next);
}

INSTANTIATE_TEST_SUITE_P(Clicks, NextHighlightTest,
                         ::testing::Values(ClickCase{{}, 12, false, {12, 0}},        // lights
                                           ClickCase{{12, 0}, 12, false, {}},        // again: out
                                           ClickCase{{12, 0}, 30, false, {30, 0}},   // another
                                           ClickCase{{12, 30}, 12, false, {12, 0}},  // one of a pair, alone
                                           ClickCase{{12, 0}, 0, false, {}},         // empty space
                                           ClickCase{{12, 30}, 0, true, {}},         // empty space, Ctrl
                                           ClickCase{{}, 12, true, {12, 0}},         // Ctrl, nothing lit
                                           ClickCase{{12, 0}, 30, true, {12, 30}},   // a second
                                           ClickCase{{12, 30}, 45, true, {12, 45}},  // another second
                                           ClickCase{{12, 30}, 30, true, {12, 0}},   // the second again
                                           ClickCase{{12, 30}, 12, true, {12, 0}},   // the first again
                                           ClickCase{{12, 0}, 12, true, {12, 0}}));  // the one lit, Ctrl

struct KeepCase {
    hasse::MapRect box;
    ViewPoint scroll;
};

class KeptInViewTest : public ::testing::TestWithParam<KeepCase> {};

// A 200x200 view at (100, 100) of a 1000x1000 picture, and a box near each
// edge: the view moves only as far as keeps kKeepInView (24) round the box.
TEST_P(KeptInViewTest, RoomOnEverySide) {
    const KeepCase& c = GetParam();
    EXPECT_EQ(hasse::KeptInView(c.box, {100, 100, 200, 200}, 1000, 1000), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(Edges, KeptInViewTest,
                         ::testing::Values(KeepCase{{150, 150, 170, 160}, {100, 100}},  // room all round: stays
                                           KeepCase{{110, 150, 130, 160}, {86, 100}},   // left
                                           KeepCase{{270, 150, 290, 160}, {114, 100}},  // right
                                           KeepCase{{150, 110, 170, 120}, {100, 86}},   // top
                                           KeepCase{{150, 280, 170, 290}, {100, 114}},  // bottom
                                           KeepCase{{124, 124, 276, 276}, {100, 100}},  // just room
                                           KeepCase{{10, 990, 30, 1000}, {0, 800}}));   // at the picture's corner

}  // namespace
