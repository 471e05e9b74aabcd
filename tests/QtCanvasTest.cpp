// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "ReferenceQtCanvas.h"

#include <QImage>
#include <QSet>

#include "vcl/QtCanvas.h"

namespace vcl {
namespace {

class QtCanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hasse::test_support::EnsureGuiApplication(); }

    QImage image = [] {
        QImage i = MakeImage(40, 40);
        i.fill(Qt::white);
        return i;
    }();
    QRgb At(int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000;

TEST_F(QtCanvasTest, RectangleFillsUpToButNotIncludingTheFarEdges) {
    {
        TQtCanvas canvas(&image);
        canvas.Brush.Color = clRed;
        canvas.Pen.Color = clBlue;
        canvas.Rectangle(2, 3, 8, 7);
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
            const bool outline = inside && (x == 2 || x == 7 || y == 3 || y == 6);
            EXPECT_EQ(At(x, y), outline ? kBlue : inside ? kRed : kWhite) << x << "," << y;
        }
}

// Any two opposite corners give the same rectangle and the same clip; one
// that covers no pixel draws nothing, and as a clip lets nothing through.
TEST_F(QtCanvasTest, RectanglesAndClipsFromAnyTwoOppositeCorners) {
    const QImage blank = image;
    const auto draw = [&blank](int x1, int y1, int x2, int y2, int c1, int d1, int c2, int d2) {
        QImage out = blank;
        TQtCanvas canvas(&out);
        canvas.SetClipRect(c1, d1, c2, d2);
        canvas.Brush.Color = clRed;
        canvas.Pen.Color = clBlue;
        canvas.Rectangle(x1, y1, x2, y2);
        canvas.Flush();
        return out;
    };
    const QImage expected = draw(2, 3, 8, 7, 0, 0, 6, 40);
    EXPECT_NE(expected, blank);
    struct {
        int x1, y1, x2, y2, c1, d1, c2, d2;
    } const orders[] = {{8, 7, 2, 3, 0, 0, 6, 40}, {2, 7, 8, 3, 6, 40, 0, 0}, {8, 3, 2, 7, 6, 0, 0, 40}};
    for (const auto& o : orders)
        EXPECT_EQ(draw(o.x1, o.y1, o.x2, o.y2, o.c1, o.d1, o.c2, o.d2), expected) << o.x1 << "," << o.y1;
    EXPECT_EQ(draw(4, 3, 4, 7, 0, 0, 40, 40), blank) << "no width";
    EXPECT_EQ(draw(2, 5, 8, 5, 0, 0, 40, 40), blank) << "no height";
    EXPECT_EQ(draw(2, 3, 8, 7, 5, 0, 5, 40), blank) << "an empty clip";
}

// A clipped redraw of a line lights exactly the drawn pixels inside the clip.
TEST_F(QtCanvasTest, ClipRectLimitsDrawingUntilReset) {
    QImage plain = image;
    {
        TQtCanvas canvas(&plain);
        canvas.Pen.Color = clBlue;
        canvas.MoveTo(1, 1);
        canvas.LineTo(30, 17);
    }
    {
        TQtCanvas canvas(&image);
        canvas.Pen.Color = clBlue;
        canvas.MoveTo(1, 1);
        canvas.LineTo(30, 17);
        canvas.SetClipRect(10, 0, 20, 40);
        canvas.Flush();  // the clip outlives the painter
        canvas.Pen.Color = clRed;
        canvas.MoveTo(1, 1);
        canvas.LineTo(30, 17);
        canvas.ResetClip();
        canvas.Brush.Color = clBlack;
        canvas.Rectangle(0, 35, 40, 40);
    }
    int red = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool drawn = (plain.pixel(x, y) & 0xFFFFFF) == kBlue;
            const QRgb want = drawn ? (x >= 10 && x < 20 ? kRed : kBlue) : kWhite;
            EXPECT_EQ(At(x, y), want) << x << "," << y;
            red += At(x, y) == kRed;
        }
    EXPECT_GE(red, 10);
    EXPECT_EQ(At(5, 37), kBlack) << "reset: the whole image again";
}

TEST_F(QtCanvasTest, LinesAreOnePixelWideAndNotAntialiased) {
    {
        TQtCanvas canvas(&image);
        canvas.Pen.Color = clBlue;
        canvas.MoveTo(1, 1);
        canvas.LineTo(30, 17);
        canvas.MoveTo(5, 30);
        canvas.LineTo(35, 30);
    }
    QSet<QRgb> colours;
    int onRow30 = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            colours.insert(At(x, y));
            onRow30 += y == 30 && At(x, y) == kBlue;
        }
    EXPECT_EQ(colours, (QSet<QRgb>{kWhite, kBlue}));
    EXPECT_GE(onRow30, 30);
    EXPECT_EQ(At(5, 29), kWhite);
    EXPECT_EQ(At(5, 31), kWhite);
}

TEST_F(QtCanvasTest, TextOutPaintsItsCellInTheBrushColour) {
    TQtCanvas canvas(&image);
    canvas.Brush.Color = clRed;
    canvas.Font.Size = 8;
    const int w = canvas.TextWidth("10"), h = canvas.TextHeight("10");
    canvas.TextOut(4, 5, "10");
    canvas.Flush();
    int red = 0, dark = 0;
    for (int y = 5; y < 5 + h; ++y)
        for (int x = 4; x < 4 + w; ++x) {
            red += At(x, y) == kRed;
            dark += qRed(image.pixel(x, y)) < 128;
        }
    EXPECT_GT(red, w * h / 2);
    EXPECT_GT(dark, 0) << "the digits are drawn";
    EXPECT_EQ(At(4 + w, 5), kWhite);
    EXPECT_EQ(At(4, 5 + h), kWhite);
    EXPECT_EQ(At(3, 5), kWhite);
}

// A text on a fresh canvas is as wide and painted as plain QPainter calls make it.
void ExpectTextAsPlainPainterCalls(const char* text, int size) {
    QImage fast = MakeImage(400, 100), plain = MakeImage(400, 100);
    fast.fill(Qt::white);
    plain.fill(Qt::white);
    TQtCanvas canvas(&fast);
    canvas.Brush.Color = clRed;
    canvas.Font.Size = size;
    canvas.TextOut(3, 4, text);
    canvas.Flush();
    {
        hasse::test_support::ReferenceQtCanvas reference(plain);
        reference.Brush.Color = clRed;
        reference.Font.Size = size;
        reference.TextOut(3, 4, text);
        EXPECT_EQ(canvas.TextWidth(text), reference.TextWidth(text)) << text << " at " << size;
    }
    EXPECT_TRUE(fast == plain) << text << " at " << size;
}

// Labels of digits are set glyph by glyph, any other text through Qt's
// layout: both as wide and painted as plain QPainter calls make them, at
// every size a display uses (kerned pairs such as "AV" too).
TEST_F(QtCanvasTest, TextIsMeasuredAndPaintedAsPlainPainterCalls) {
    const char* const texts[] = {"1", "10", "2095133040", "1745944200", "AV", "To 7", "-12"};
    for (const int size : {7, 8, 10, 12, 14, 18, 20, 72}) {
        for (const char* text : texts) {
            ExpectTextAsPlainPainterCalls(text, size);
        }
    }
}

// A canvas learns from the canvases before it on the thread whether a face
// sets digits glyph by glyph: a new canvas sets its very first labels so, and
// they are as wide and painted as plain QPainter calls make them.
TEST_F(QtCanvasTest, FirstLabelsOfANewCanvasAsPlainPainterCalls) {
    for (const int size : {7, 10, 20}) {
        {
            QImage earlier = MakeImage(400, 100);
            TQtCanvas canvas(&earlier);
            canvas.Font.Size = size;
            for (int n = 100; n < 120; ++n) canvas.TextOut(0, 0, std::to_string(n));
        }
        for (const char* text : {"2095133040", "7", "46"}) {
            ExpectTextAsPlainPainterCalls(text, size);
        }
    }
}

// A label's cell is painted afresh the first time, kept the second time and
// copied from then on: every one of those paints the same pixels.
TEST_F(QtCanvasTest, ALabelDrawnAgainAndAgainIsPaintedTheSame) {
    struct Draw {
        int x, y;
        TColor background;
    };
    const Draw draws[] = {{3, 4, clRed}, {150, 40, clBlue}, {300, 70, clRed}, {200, 5, clRed}, {60, 60, clBlue}};
    for (const char* text : {"10", "2095133040", "AV"}) {
        QImage fast = MakeImage(400, 100), plain = MakeImage(400, 100);
        fast.fill(Qt::white);
        plain.fill(Qt::white);
        TQtCanvas canvas(&fast);
        canvas.Font.Size = 10;
        {
            hasse::test_support::ReferenceQtCanvas reference(plain);
            reference.Font.Size = 10;
            for (const Draw& draw : draws) {
                canvas.Brush.Color = draw.background;
                reference.Brush.Color = draw.background;
                canvas.TextOut(draw.x, draw.y, text);
                reference.TextOut(draw.x, draw.y, text);
            }
        }
        canvas.Flush();
        EXPECT_TRUE(fast == plain) << text;
    }
}

TEST_F(QtCanvasTest, FontSizesArePointsAt96PixelsPerInchOnEveryDevice) {
    EXPECT_EQ(PointsToPixels(20), 27);
    EXPECT_EQ(PointsToPixels(18), 24);
    EXPECT_EQ(PointsToPixels(10), 13);
    EXPECT_EQ(PointsToPixels(7), 9);
    QImage at72(40, 40, QImage::Format_RGB32);  // a plain QImage says 72 dpi
    TQtCanvas a(&image), b(&at72);
    for (int size : {7, 12, 20}) {
        a.Font.Size = size;
        b.Font.Size = size;
        EXPECT_EQ(a.TextWidth("1234567890"), b.TextWidth("1234567890")) << size;
        EXPECT_EQ(a.TextHeight("1"), b.TextHeight("1")) << size;
    }
    a.Font.Size = 20;
    EXPECT_GE(a.TextHeight("1"), 27);
    EXPECT_GT(a.TextWidth("22"), a.TextWidth("2"));
}

TEST_F(QtCanvasTest, SettingsAndPenPositionCarryOverToANewDevice) {
    TQtCanvas canvas(&image);
    canvas.Pen.Color = clBlue;
    canvas.MoveTo(0, 10);
    QImage second = MakeImage(40, 40);
    second.fill(Qt::white);
    canvas.SetDevice(&second);
    canvas.LineTo(20, 10);
    canvas.Flush();
    EXPECT_EQ(second.pixel(10, 10) & 0xFFFFFF, kBlue);
    EXPECT_EQ(At(10, 10), kWhite);
}

TEST_F(QtCanvasTest, SystemColoursResolve) {
    TQtCanvas canvas(&image);
    canvas.Brush.Color = clBtnFace;
    canvas.Pen.Color = clWindowText;
    canvas.Rectangle(0, 0, 5, 5);
    canvas.Flush();
    EXPECT_EQ(At(2, 2), 0xF0F0F0u);
    EXPECT_EQ(At(0, 0), kBlack);
}

}  // namespace
}  // namespace vcl
