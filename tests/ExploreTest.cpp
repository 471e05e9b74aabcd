// SPDX-License-Identifier: MIT
// Exploring a picture in the main window under the offscreen platform: the
// tooltip on a label, clicks that light divisors and multiples or gcd and lcm,
// zoom and the picture drawn anew at the larger size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FormFixture.h"
#include "Hasse/Hasse.h"
#include "diagram/Highlight.h"
#include "explore/Explorer.h"
#include "explore/Zoom.h"
#include "vcl/Forms.h"
#include "vcl/QtCanvas.h"

namespace {

using hasse::test_support::Settle;

// The window suites' fixture, on a wider window, and no error raised by a handler.
class ExploreTest : public FormTest {
protected:
    void SetUp() override { hasse::test_support::ShowNewForm1(720, 639); }
    void TearDown() override {
        FormTest::TearDown();
        EXPECT_TRUE(g_errors.empty()) << g_errors.front();
    }

    void Press(const std::string& N, vcl::TButton* button) {
        Form1->Edit1->SetText(N);
        button->Click();
        Settle();
    }
    QWidget* Surface() { return static_cast<QScrollArea*>(Form1->DrawingArea1->Widget())->widget(); }
    const hasse::MapLabel& LabelOf(std::int32_t value) {
        const hasse::MapLabel* label = Form1->PictureMap().LabelOf(value);
        EXPECT_NE(label, nullptr) << value;
        return *label;
    }
    // A left click on a label of the picture, as the pointer gives it.
    void ClickLabel(std::int32_t value, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const hasse::MapLabel& label = LabelOf(value);
        const QPointF at(label.CentreX(), label.CentreY());
        const QPointF global = Surface()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(Surface(), &press);
        QCoreApplication::sendEvent(Surface(), &release);
        Settle();
    }
    void WholeDrawing() {
        Form1->WholeDrawing1->Click();
        Settle();
    }
    void Shortcut(const char* keys) {
        for (QShortcut* shortcut : Form1->Window()->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(keys)) {
                emit shortcut->activated();
                Settle();
                return;
            }
        ADD_FAILURE() << "no shortcut " << keys;
    }
    // A notch of Ctrl+wheel over the drawing, away from its edges: in for a positive delta.
    void CtrlWheel(int delta) {
        const QPointF at(100, 100);
        QWheelEvent wheel(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Surface(), &wheel);
        Settle();
    }
    // The colour inside a boxed label's box, just left of its text (right: just right of it).
    QRgb BoxColour(const QImage& image, std::int32_t value, bool right = false) {
        const hasse::MapLabel& l = LabelOf(value);
        return image.pixel(right ? l.x + l.w : l.x - 1, l.y + l.h / 2) & 0xFFFFFF;
    }
};

TEST_F(ExploreTest, RestingOnALabelShowsItsFactorsAsATooltip) {
    Press("360", Form1->Button2);
    const hasse::MapLabel& label = LabelOf(360);
    EXPECT_EQ(Form1->HintAt(label.CentreX(), label.CentreY()),
              "360 = 2³ · 3² · 5\n24 divisors\ncofactor 360 / 360 = 1");
    EXPECT_EQ(Form1->HintAt(5, 5), "");

    const QPoint at(LabelOf(12).CentreX(), LabelOf(12).CentreY());
    QHelpEvent help(QEvent::ToolTip, at, Surface()->mapToGlobal(at));
    QCoreApplication::sendEvent(Surface(), &help);
    Settle();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "12 = 2² · 3\n6 divisors\ncofactor 360 / 12 = 30");
    QToolTip::hideText();
}

TEST_F(ExploreTest, ClickLightsDivisorsAndMultiplesAndClickingAgainRestores) {
    Press("360", Form1->Button2);
    const QImage plain = Form1->CanvasImage().copy();
    const hasse::HighlightColors colors = hasse::HighlightColorsFor(vcl::clRed);
    const QRgb divisors = vcl::RgbHex(colors.divisors), multiples = vcl::RgbHex(colors.multiples);

    ClickLabel(12);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 0}));
    const QImage& lit = Form1->CanvasImage();
    for (const hasse::MapLabel& label : Form1->PictureMap().Labels()) {
        const std::int32_t v = label.value;
        const QRgb left = v == 12 || 12 % v == 0 ? divisors : v % 12 == 0 ? multiples : kRed;
        const QRgb right = v == 12 ? multiples : left;
        EXPECT_EQ(BoxColour(lit, v), left) << v;
        EXPECT_EQ(BoxColour(lit, v, true), right) << v;
    }
    ClickLabel(12);
    EXPECT_FALSE(Form1->Highlight().Active());
    EXPECT_EQ(Form1->CanvasImage(), plain) << "the plain picture, pixel for pixel";

    ClickLabel(12);
    Form1->ClickAt(5, 5, 0);  // empty space
    EXPECT_FALSE(Form1->Highlight().Active());
    EXPECT_EQ(Form1->CanvasImage(), plain);

    ClickLabel(12);
    Shortcut("Esc");
    EXPECT_FALSE(Form1->Highlight().Active());
    EXPECT_EQ(Form1->CanvasImage(), plain);
}

TEST_F(ExploreTest, CtrlOrShiftClickAddsASecondDivisorForGcdAndLcm) {
    Press("360", Form1->Button2);
    const hasse::HighlightColors colors = hasse::HighlightColorsFor(vcl::clRed);
    ClickLabel(12);
    ClickLabel(30, Qt::ControlModifier);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 30}));
    const QImage& lit = Form1->CanvasImage();
    EXPECT_EQ(BoxColour(lit, 6), vcl::RgbHex(colors.divisors)) << "gcd";
    EXPECT_EQ(BoxColour(lit, 60), vcl::RgbHex(colors.multiples)) << "lcm";
    EXPECT_EQ(BoxColour(lit, 2), kRed);
    EXPECT_EQ(BoxColour(lit, 360), kRed);
    const hasse::MapLabel& twelve = LabelOf(12);
    EXPECT_NE(Form1->HintAt(twelve.CentreX(), twelve.CentreY()).find("gcd(12, 30) = 6, lcm(12, 30) = 60"),
              std::string::npos);

    ClickLabel(45, Qt::ShiftModifier);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 45}));
    ClickLabel(45, Qt::ShiftModifier);  // the second one again: back to the first alone
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 0}));
    ClickLabel(45);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{45, 0}));
}

TEST_F(ExploreTest, ZoomDrawsTheLayoutAnewAtTheLargerSize) {
    Press("1745944200", Form1->Button1);
    const int W = 617, H = 639;
    const hasse::MapLabel top = LabelOf(1745944200), bottom = LabelOf(1);
    ClickLabel(1745944200);  // alone in its level: no neighbour overlaps it
    EXPECT_FALSE(Form1->DrawingArea1->HasPicture());

    Shortcut("Ctrl+=");
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 1.5);
    ASSERT_TRUE(Form1->DrawingArea1->HasPicture());
    EXPECT_EQ(Form1->DrawingArea1->PictureSize(), QSize(W * 3 / 2, H * 3 / 2));
    const hasse::MapLabel zTop = LabelOf(1745944200), zBottom = LabelOf(1);
    EXPECT_GT(zBottom.CentreY() - zTop.CentreY(), (bottom.CentreY() - top.CentreY()) * 14 / 10);
    EXPECT_EQ(zTop.h, top.h) << "labels keep their point size";
    EXPECT_EQ(zTop.w, top.w);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{1745944200, 0})) << "the highlight stays";
    const hasse::MapLabel one = LabelOf(1);  // a plain label: its text cell shows the colour
    // Only the part in view is painted: scrolled to 1, the view shows it.
    Form1->DrawingArea1->ScrollTo(one.x - 100, one.y - 100);
    Settle();
    const QPoint origin = Form1->DrawingArea1->ViewOrigin();
    int lit = 0;
    for (int y = one.y; y < one.y + one.h; ++y)
        for (int x = one.x; x < one.x + one.w; ++x)
            lit += (Form1->DrawingArea1->View()->pixel(x - origin.x(), y - origin.y()) & 0xFFFFFF) ==
                   vcl::RgbHex(hasse::HighlightColorsFor(vcl::clRed).divisors);
    EXPECT_GT(lit, one.w * one.h / 2) << "most of the cell of 1 in the divisors' colour";

    // Clicks and hints work in picture coordinates of the zoomed picture.
    ClickLabel(1);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{1, 0}));

    for (int i = 0; i < 5; ++i) Shortcut("Ctrl+=");
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 8);
    EXPECT_EQ(Form1->DrawingArea1->PictureSize(), QSize(W * 8, H * 8));
    for (int i = 0; i < 10; ++i) Shortcut("Ctrl+=");
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 32);
    EXPECT_EQ(Form1->DrawingArea1->PictureSize(), QSize(W * 32, H * 32)) << "no longer capped at an image's size";
    EXPECT_LE(Form1->DrawingArea1->View()->width(), W + 200) << "only the view is painted";
    EXPECT_EQ(Form1->HintAt(5, 5), "Zoom 32×") << "empty space tells the zoom";
    for (int i = 0; i < 5; ++i) Shortcut("Ctrl+-");
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 6);

    // A new press draws at the current zoom, plainly.
    Press("360", Form1->Button4);
    EXPECT_EQ(Form1->DrawingArea1->PictureSize(), QSize(W * 6, H * 6));
    EXPECT_FALSE(Form1->Highlight().Active());

    Shortcut("Ctrl+0");
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 1);
    EXPECT_FALSE(Form1->DrawingArea1->HasPicture());
    const QImage back = Form1->CanvasImage().copy();
    Press("360", Form1->Button4);
    EXPECT_EQ(Form1->CanvasImage(), back) << "unzoomed, the picture is the plain press again";
}

// A zoomed picture is laid out whole, past the 16384 pixels an image may
// have, but only the part in view is painted, on an image of about the view's size.
TEST_F(ExploreTest, ZoomLaysOutTheWholePictureAndPaintsOnlyTheView) {
    Form1->SetWidth(14000);
    Settle();
    Press("210", Form1->Button1);
    Shortcut("Ctrl+=");
    ASSERT_TRUE(Form1->DrawingArea1->HasPicture());
    const int W = 14000 * 6 / 7;  // the drawing area's width
    EXPECT_EQ(Form1->DrawingArea1->PictureSize(), QSize(W * 3 / 2, 639 * 3 / 2));
    ASSERT_NE(Form1->DrawingArea1->View(), nullptr);
    EXPECT_LE(Form1->DrawingArea1->View()->width(), W + 2 * 96);
}

// Ctrl + wheel keeps the label under the pointer under it, at every step in
// and out, though each step lays the picture out anew.
TEST_F(ExploreTest, WheelZoomKeepsTheLabelUnderThePointer) {
    Press("735134400", Form1->Button2);
    const hasse::ViewPoint start = hasse::AnchorPoint(LabelOf(17));
    vcl::TDrawingArea* area = Form1->DrawingArea1;
    auto drift = [&] {
        const hasse::ViewPoint p = hasse::AnchorPoint(LabelOf(17));
        return std::max(std::abs(p.x - area->ScrollX() - start.x), std::abs(p.y - area->ScrollY() - start.y));
    };
    auto notch = [&](int delta) {
        // The pointer stays on the screen; under it, the picture moves.
        const QPointF at(start.x + area->ScrollX(), start.y + area->ScrollY());
        QWheelEvent wheel(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Surface(), &wheel);
        Settle();
    };
    for (int step = 1; step <= 10; ++step) {
        notch(120);
        ASSERT_DOUBLE_EQ(Form1->Zoom(), hasse::kZoomSteps[step]);
        EXPECT_LE(drift(), 3) << "in to " << hasse::ZoomText(step);
    }
    for (int step = 9; step >= 0; --step) {
        notch(-120);
        ASSERT_DOUBLE_EQ(Form1->Zoom(), hasse::kZoomSteps[step]);
        EXPECT_LE(drift(), 3) << "out to " << hasse::ZoomText(step);
    }
}

// The zoom keys keep the focused label where it is on the screen.
TEST_F(ExploreTest, ZoomKeysKeepTheFocusedLabelInItsPlace) {
    Press("735134400", Form1->Button2);
    Form1->SetFocusedLabel(41888);
    const hasse::ViewPoint start = hasse::AnchorPoint(LabelOf(41888));
    vcl::TDrawingArea* area = Form1->DrawingArea1;
    for (int step = 1; step <= 10; ++step) {
        Shortcut("Ctrl+=");
        const hasse::ViewPoint p = hasse::AnchorPoint(LabelOf(41888));
        EXPECT_LE(std::abs(p.x - area->ScrollX() - start.x), 3) << hasse::ZoomText(step);
        EXPECT_LE(std::abs(p.y - area->ScrollY() - start.y), 3) << hasse::ZoomText(step);
    }
}

// A click into a zoomed view that does not have the focus lights the label
// clicked, at once, and leaves the view where it is.
TEST_F(ExploreTest, TheFirstClickOfAZoomedViewLightsTheLabelAndTheViewStays) {
    for (int i = 0; i < 4; ++i) Shortcut("Ctrl+=");
    Press("360", Form1->Button2);
    Form1->Button2->Widget()->setFocus();
    Settle();
    vcl::TDrawingArea* area = Form1->DrawingArea1;
    const hasse::MapLabel& label = LabelOf(18);
    area->ScrollTo(label.CentreX() - area->ViewWidth() / 3, label.CentreY() - area->ViewHeight() / 3);
    Settle();
    const int x = area->ScrollX(), y = area->ScrollY();
    ClickLabel(18);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{18, 0}));
    EXPECT_EQ(Form1->FocusedLabel(), 18);
    EXPECT_EQ(area->ScrollX(), x);
    EXPECT_EQ(area->ScrollY(), y);
}

// A click puts the keyboard's focus on the label clicked, where the keys go on from.
TEST_F(ExploreTest, AClickPutsTheFocusOnTheLabelClicked) {
    Press("360", Form1->Button1);
    Form1->Button1->Widget()->setFocus();
    Settle();
    ClickLabel(12);
    EXPECT_EQ(Form1->FocusedLabel(), 12);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 0}));
}

// A resize drops the picture; the next press of a zoomed view centres on the
// label that was at the middle before the resize.
TEST_F(ExploreTest, AfterAResizeTheZoomedViewKeepsTheLabelAtItsMiddle) {
    Form1->SetClientWidth(1600);
    Form1->SetClientHeight(1000);
    Settle();
    Press("360", Form1->Button2);
    for (int i = 0; i < 4; ++i) Shortcut("Ctrl+=");
    ASSERT_DOUBLE_EQ(Form1->Zoom(), 4);
    vcl::TDrawingArea* area = Form1->DrawingArea1;
    const hasse::ViewPoint sixty = hasse::AnchorPoint(LabelOf(60));
    area->ScrollTo(sixty.x - area->ViewWidth() / 2, sixty.y - area->ViewHeight() / 2);
    Settle();
    Form1->SetClientWidth(704);
    Form1->SetClientHeight(600);
    Settle();
    Press("360", Form1->Button2);
    const hasse::ViewPoint p = hasse::AnchorPoint(LabelOf(60));
    EXPECT_LE(std::abs(p.x - area->ScrollX() - area->ViewWidth() / 2), 2);
    EXPECT_LE(std::abs(p.y - area->ScrollY() - area->ViewHeight() / 2), 2);
}

// Each real Ctrl+wheel notch of 120 is one zoom step, its remainder spent.
TEST_F(ExploreTest, EachWheelNotchIsOneZoomStep) {
    Press("360", Form1->Button2);
    ASSERT_DOUBLE_EQ(Form1->Zoom(), 1);
    const QPointF at(100, 100);
    for (int i = 0; i < 2; ++i) {
        QWheelEvent wheel(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Surface(), &wheel);
        Settle();
    }
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 2);
}

// A whole drawing smaller than the area is not blown up: it is centred at
// its own size, each rectangle shown at the size the picture gives it.
TEST_F(ExploreTest, WholeDrawingSmallerThanTheAreaIsShownAtItsOwnSize) {
    Press("6", Form1->Button1);
    vcl::TDrawingArea* area = Form1->DrawingArea1;
    area->UseWholeView(0, 0, 100, 80, vcl::clBtnFace);
    ASSERT_TRUE(area->WholeView());
    ASSERT_GT(area->ViewWidth(), 100);
    ASSERT_GT(area->ViewHeight(), 80);
    const QPointF corner((area->ViewWidth() - 100) / 2.0, (area->ViewHeight() - 80) / 2.0);
    EXPECT_EQ(area->ShownRect(10, 20, 40, 50), QRectF(corner + QPointF(10, 20), QSizeF(30, 30)).toAlignedRect());
}

// A chosen label keeps its box in the picture's map: its margin outside the
// text cell still finds it, for the tooltip and for a second choice.
TEST_F(ExploreTest, AChosenLabelKeepsItsBoxInTheMap) {
    Press("360", Form1->Button2);
    ClickLabel(12);
    const hasse::MapLabel twelve = LabelOf(12);
    ASSERT_TRUE(twelve.boxed);
    const hasse::MapLabel thirty = LabelOf(30);
    ASSERT_TRUE(thirty.boxed);
    ASSERT_LT(twelve.bx1, twelve.x);
    EXPECT_EQ(Form1->HintAt(twelve.bx1, twelve.CentreY()), Form1->HintAt(twelve.CentreX(), twelve.CentreY()));
    EXPECT_NE(Form1->HintAt(twelve.bx1, twelve.CentreY()), "");
    Form1->ClickAt(thirty.bx1, thirty.CentreY(), vcl::ssCtrl);
    Settle();
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 30})) << "the first kept, the second added";
}

// The whole drawing shows what the lattices put left of the drawing area,
// scaled to fit, with the pointer mapped through the scale; each way out
// gives back the plain picture of the press, pixel for pixel.
TEST_F(ExploreTest, WholeDrawingShowsEveryLabelAndEachWayOutGivesThePlainPictureBack) {
    const std::pair<const char*, std::function<void()>> waysOut[] = {
        {"Ctrl+0", [this] { Shortcut("Ctrl+0"); }},
        {"Ctrl+=", [this] { Shortcut("Ctrl+="); }},
        {"a new press", [this] { Press("360", Form1->Button3); }},
        {"the wheel in", [this] { CtrlWheel(120); }},
    };
    for (const auto& [name, leave] : waysOut) {
        SCOPED_TRACE(name);
        Press("360", Form1->Button3);
        const QImage plain = Form1->CanvasImage().copy();
        const std::vector<hasse::MapLabel> plainLabels = Form1->PictureMap().Labels();
        const int W = Form1->DrawingArea1->ViewWidth(), H = Form1->DrawingArea1->ViewHeight();
        ASSERT_LT(LabelOf(40).x, 0) << "40 falls left of the drawing area at 1x";
        ASSERT_LT(LabelOf(8).x, 0);

        ASSERT_TRUE(Form1->WholeDrawing1->Enabled());
        Form1->WholeDrawing1->Click();
        Settle();
        ASSERT_TRUE(Form1->WholeDrawingShown());
        ASSERT_TRUE(Form1->DrawingArea1->WholeView());
        EXPECT_EQ(Form1->PictureMap().Labels(), plainLabels) << "the same layout, in picture coordinates";
        const QImage shown = Surface()->grab().toImage();
        // Left of the frame, above the labels there, the drawing shows the window's colour.
        const QRect frame = Form1->DrawingArea1->ShownRect(0, 0, W, H);
        ASSERT_GT(frame.left(), 2);
        EXPECT_EQ(shown.pixelColor(frame.left() - 2, frame.top() + 3), vcl::ToQColor(vcl::clBtnFace));
        for (const hasse::MapLabel& l : Form1->PictureMap().Labels()) {
            const QRect r = Form1->DrawingArea1->ShownRect(l.x, l.y, l.x + l.w, l.y + l.h);
            EXPECT_TRUE(QRect(0, 0, W, H).contains(r)) << l.value << " shows within the drawing area";
            int dark = 0;  // the label's black text on the red screen
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) dark += qRed(shown.pixel(x, y)) < 128;
            EXPECT_GT(dark, 0) << l.value << " is drawn where it is shown";
        }

        // The pointer lands on the label it shows.
        const QRect forty = Form1->DrawingArea1->ShownRect(LabelOf(40).x, LabelOf(40).y, LabelOf(40).x + LabelOf(40).w,
                                                           LabelOf(40).y + LabelOf(40).h);
        const QPointF at = forty.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, Surface()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Surface()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(Surface(), &press);
        QCoreApplication::sendEvent(Surface(), &release);
        Settle();
        EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{40, 0}));
        EXPECT_NE(Surface()->grab().toImage(), shown) << "the picture shown anew, lit";
        Shortcut("Esc");
        Settle();
        EXPECT_EQ(Surface()->grab().toImage(), shown) << "and plain again";
        ASSERT_FALSE(Form1->Highlight().Active());
        EXPECT_EQ(Form1->HintAt(5, 5), "Whole drawing") << "empty space tells the view";
        Shortcut("Ctrl+-");
        EXPECT_TRUE(Form1->WholeDrawingShown()) << "nothing is smaller than the whole drawing";
        CtrlWheel(-120);
        EXPECT_TRUE(Form1->WholeDrawingShown()) << "nor with the wheel";

        leave();
        EXPECT_FALSE(Form1->WholeDrawingShown());
        EXPECT_DOUBLE_EQ(Form1->Zoom(), 1);
        EXPECT_FALSE(Form1->DrawingArea1->HasPicture()) << "the form's canvas shows through again";
        EXPECT_EQ(Form1->CanvasImage(), plain) << "the plain picture of the press";
        EXPECT_EQ(Form1->PictureMap().Labels(), plainLabels);
    }
}

// The whole drawing entered from 1x takes its extent from the picture drawn
// there, from a zoomed view from a pass of its own: the two are one view.
TEST_F(ExploreTest, WholeDrawingIsTheSameFromOneTimesAndFromAZoomedView) {
    for (vcl::TButton* button :
         {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button5, Form1->Button6}) {
        SCOPED_TRACE(button->Caption());
        Press("360", button);
        ClickLabel(12);
        Form1->WholeDrawing1->Click();
        Settle();
        const QPoint origin = Form1->DrawingArea1->ViewOrigin();
        const QSize size = Form1->DrawingArea1->View()->size();
        const QImage shown = Surface()->grab().toImage();
        Shortcut("Ctrl+0");
        Shortcut("Ctrl+=");
        Shortcut("Ctrl+=");
        Form1->WholeDrawing1->Click();
        Settle();
        EXPECT_EQ(Form1->DrawingArea1->ViewOrigin(), origin);
        EXPECT_EQ(Form1->DrawingArea1->View()->size(), size);
        EXPECT_EQ(Surface()->grab().toImage(), shown);
    }
}

// Back to the whole drawing soon after leaving it, its images are the ones
// kept (no fresh memory) and show what a drawing into fresh ones shows, here
// lit anew at 1x in between; another N gives them back at once.
TEST_F(ExploreTest, TheWholeDrawingsImagesWaitForTheWayBack) {
    vcl::TDrawingArea* area = Form1->DrawingArea1;
    Press("360", Form1->Button3);
    WholeDrawing();
    ASSERT_TRUE(area->WholeView());
    const uchar* bits = area->View()->constBits();
    EXPECT_EQ(area->KeptBytes(), 0u);
    Shortcut("Ctrl+0");
    ASSERT_FALSE(area->HasPicture());
    EXPECT_GE(area->KeptBytes(), static_cast<std::size_t>(area->ViewWidth()) * area->ViewHeight() * 4)
        << "the drawing and its scaled copy wait";
    ClickLabel(12);
    WholeDrawing();
    ASSERT_TRUE(area->WholeView());
    EXPECT_EQ(area->View()->constBits(), bits) << "drawn into the image kept";
    EXPECT_EQ(area->KeptBytes(), 0u);
    const QImage kept = Surface()->grab().toImage();
    Shortcut("Ctrl+0");
    area->DropKeptImages();
    EXPECT_EQ(area->KeptBytes(), 0u);
    WholeDrawing();
    EXPECT_EQ(Surface()->grab().toImage(), kept) << "the same as drawn into fresh images";
    Shortcut("Ctrl+0");
    ASSERT_GT(area->KeptBytes(), 0u);
    Press("720", Form1->Button3);
    EXPECT_EQ(area->KeptBytes(), 0u) << "another N, another drawing";
}

// From a zoomed view the whole drawing is one view without scroll bars, the
// unscaled drawing its extent; Ctrl+0 then gives the plain picture.
TEST_F(ExploreTest, WholeDrawingFromAZoomedViewHasNoScrollBars) {
    Press("360", Form1->Button4);
    const QImage plain = Form1->CanvasImage().copy();
    for (int i = 0; i < 4; ++i) Shortcut("Ctrl+=");
    ASSERT_DOUBLE_EQ(Form1->Zoom(), 4);
    Form1->DrawingArea1->ScrollTo(900, 700);
    Settle();
    Form1->WholeDrawing1->Click();
    Settle();
    ASSERT_TRUE(Form1->DrawingArea1->WholeView());
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 1);
    EXPECT_EQ(Form1->DrawingArea1->ScrollX(), 0);
    EXPECT_EQ(Form1->DrawingArea1->ScrollY(), 0);
    auto* scroll = static_cast<QScrollArea*>(Form1->DrawingArea1->Widget());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(Form1->DrawingArea1->ViewWidth(), Form1->DrawingArea1->Width());
    EXPECT_LT(LabelOf(40).x, 0) << "the map is of the picture at 1x";
    const QPoint origin = Form1->DrawingArea1->ViewOrigin();
    EXPECT_EQ(origin.x(), LabelOf(40).bx1) << "the drawing starts at its leftmost box";
    EXPECT_EQ(origin.y(), 0);
    EXPECT_EQ(Form1->DrawingArea1->View()->size(), QSize(Form1->DrawingArea1->Width() - origin.x(), Form1->Height()));
    Shortcut("Ctrl+0");
    EXPECT_FALSE(Form1->DrawingArea1->HasPicture());
    EXPECT_EQ(Form1->CanvasImage(), plain);
}

// The focus ring: drawn round the label's hit box with the same room on
// every side, the pixels it changes from the picture without it.
TEST_F(ExploreTest, TheFocusRingHasTheSameRoomOnEverySide) {
    Press("360", Form1->Button2);
    Form1->DrawingArea1->Widget()->setFocus();
    Settle();
    Form1->SetFocusedLabel(12);
    Settle();
    const QImage ringed = Surface()->grab().toImage();
    Form1->DrawingArea1->HideFocusRing();
    Settle();
    const QImage plain = Surface()->grab().toImage();
    ASSERT_EQ(ringed.size(), plain.size());
    QRect changed;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (ringed.pixel(x, y) != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    const hasse::MapRect box = hasse::HitBox(LabelOf(12));
    const QRect label = Form1->DrawingArea1->ShownRect(box.x1, box.y1, box.x2, box.y2);
    EXPECT_EQ(label.left() - changed.left(), 4) << "room on the left";
    EXPECT_EQ(label.top() - changed.top(), 4) << "above";
    EXPECT_EQ(changed.right() - label.right(), 4) << "on the right";
    EXPECT_EQ(changed.bottom() - label.bottom(), 4) << "below";
}

// The menu key and Shift+F10 open the drawing area's menu at the focused
// label, where it is shown: at 1x and in the whole drawing; F10 alone does not.
TEST_F(ExploreTest, MenuKeyAndShiftF10OpenTheMenuAtTheFocusedLabel) {
    struct MenuKeyCase {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool whole;
        bool opens;
    };
    const MenuKeyCase cases[] = {
        {"the menu key", Qt::Key_Menu, Qt::NoModifier, false, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, false, true},
        {"the menu key, whole drawing", Qt::Key_Menu, Qt::NoModifier, true, true},
        {"Shift+F10, whole drawing", Qt::Key_F10, Qt::ShiftModifier, true, true},
        {"F10 alone", Qt::Key_F10, Qt::NoModifier, false, false},
    };
    QMenu* menu = Form1->PopupMenu1->Menu();
    for (const MenuKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Press("360", Form1->Button3);
        if (c.whole) Form1->WholeDrawing1->Click();
        Settle();
        QWidget* area = Form1->DrawingArea1->Widget();
        area->setFocus();
        Settle();
        Form1->SetFocusedLabel(12);
        ASSERT_FALSE(menu->isVisible());
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(area, &press);
        Settle();
        EXPECT_EQ(menu->isVisible(), c.opens);
        if (c.opens) {
            const hasse::MapLabel& l = LabelOf(12);
            const QRect shown = Form1->DrawingArea1->ShownRect(l.x, l.y, l.x + l.w, l.y + l.h);
            const QPoint at = static_cast<QScrollArea*>(area)->viewport()->mapToGlobal(shown.center());
            EXPECT_LE((menu->pos() - at).manhattanLength(), 4) << "at the focused label";
        }
        menu->hide();
        Settle();
    }
}

TEST_F(ExploreTest, ResizeAndColourChangeClearThePictureAndItsMap) {
    Press("360", Form1->Button2);
    ClickLabel(12);
    Shortcut("Ctrl+=");
    Form1->SetWidth(800);
    Settle();
    EXPECT_TRUE(Form1->PictureMap().Empty());
    EXPECT_FALSE(Form1->Highlight().Active());
    EXPECT_FALSE(Form1->DrawingArea1->HasPicture());
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 1.5) << "the zoom stays until it is reset";
    EXPECT_EQ(Form1->HintAt(300, 70), "");
    Form1->ClickAt(300, 70, 0);
    EXPECT_FALSE(Form1->Highlight().Active());

    Press("360", Form1->Button2);
    EXPECT_FALSE(Form1->PictureMap().Empty());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(0, 128, 0));
        dialog->accept();
    });
    Form1->Button7->Click();
    Settle();
    EXPECT_TRUE(Form1->PictureMap().Empty());
    EXPECT_FALSE(Form1->DrawingArea1->HasPicture());
}

}  // namespace

namespace {

struct KeyCase {
    const char* N;
    int display;
    std::int32_t start;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t expected;
};

class KeyWalkTest : public ExploreTest, public ::testing::WithParamInterface<KeyCase> {};

// Up to a multiple, down to a divisor, along the level: in the level rows by
// position, in the lattices along the drawn lines; at an end the focus stays.
TEST_P(KeyWalkTest, ArrowMovesTheFocus) {
    const KeyCase& c = GetParam();
    const vcl::TButton* buttons[] = {Form1->Button1, Form1->Button2, Form1->Button3,
                                     Form1->Button4, Form1->Button5, Form1->Button6};
    Press(c.N, const_cast<vcl::TButton*>(buttons[c.display - 1]));
    QWidget* area = Form1->DrawingArea1->Widget();
    area->setFocus();
    Settle();
    EXPECT_EQ(Form1->FocusedLabel(), std::atoi(c.N)) << "Tab lands on N";
    Form1->SetFocusedLabel(c.start);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
    QCoreApplication::sendEvent(area, &press);
    Settle();
    EXPECT_EQ(Form1->FocusedLabel(), c.expected) << c.N << " display " << c.display << " from " << c.start;
}

// Space lights the focused label as a click does, Shift+Space adds it as the
// second, Esc clears; zoomed, the view follows the focus.
TEST_F(ExploreTest, SpaceChoosesTheFocusedLabelAndTheViewFollows) {
    Press("360", Form1->Button2);
    QWidget* area = Form1->DrawingArea1->Widget();
    area->setFocus();
    Settle();
    auto key = [area](int k, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(area, &press);
        Settle();
    };
    Form1->SetFocusedLabel(12);
    key(Qt::Key_Space);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 0}));
    Form1->SetFocusedLabel(45);
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{12, 45}));
    key(Qt::Key_Return);
    EXPECT_EQ(Form1->Highlight(), (hasse::Highlight{45, 0}));
    Shortcut("Esc");
    EXPECT_FALSE(Form1->Highlight().Active());

    for (int i = 0; i < 8; ++i) Shortcut("Ctrl+=");
    EXPECT_DOUBLE_EQ(Form1->Zoom(), 16);
    Form1->SetFocusedLabel(360);
    for (int i = 0; i < 7; ++i) key(Qt::Key_Down);
    EXPECT_EQ(Form1->FocusedLabel(), 1);
    const hasse::MapLabel one = LabelOf(1);
    const int x = Form1->DrawingArea1->ScrollX(), y = Form1->DrawingArea1->ScrollY();
    EXPECT_GE(one.x, x);
    EXPECT_LE(one.x + one.w, x + Form1->DrawingArea1->ViewWidth());
    EXPECT_GE(one.y, y);
    EXPECT_LE(one.y + one.h, y + Form1->DrawingArea1->ViewHeight()) << "the view has panned to the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWalkTest,
    ::testing::Values(KeyCase{"360", 1, 360, Qt::Key_Up, {}, 360}, KeyCase{"360", 1, 360, Qt::Key_Down, {}, 120},
                      KeyCase{"360", 1, 12, Qt::Key_Up, {}, 24}, KeyCase{"360", 1, 12, Qt::Key_Down, {}, 6},
                      KeyCase{"360", 2, 12, Qt::Key_Left, {}, 20}, KeyCase{"360", 2, 12, Qt::Key_Right, {}, 8},
                      KeyCase{"360", 1, 1, Qt::Key_Down, {}, 1}, KeyCase{"360", 2, 2, Qt::Key_Right, {}, 2},
                      KeyCase{"360", 2, 3, Qt::Key_Right, {}, 2}, KeyCase{"360", 3, 12, Qt::Key_Up, {}, 60},
                      KeyCase{"360", 3, 12, Qt::Key_Left, {}, 20}, KeyCase{"360", 3, 12, Qt::Key_Right, {}, 30},
                      KeyCase{"360", 5, 12, Qt::Key_Down, {}, 6}, KeyCase{"360", 5, 12, Qt::Key_Right, {}, 30},
                      KeyCase{"1745944200", 2, 2520, Qt::Key_Up, {}, 7560},
                      KeyCase{"1745944200", 2, 2520, Qt::Key_Right, {}, 1800},
                      KeyCase{"9261000", 4, 210, Qt::Key_Down, {}, 70},
                      KeyCase{"9261000", 6, 210, Qt::Key_Left, {}, 60},
                      // Two multiples of 1 equally near: the smaller one, 2.
                      KeyCase{"6", 3, 1, Qt::Key_Up, {}, 2}));

}  // namespace
