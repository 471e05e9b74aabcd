// SPDX-License-Identifier: MIT
// A picture painted and encoded a band of rows at a time decodes to the
// pixels, and has the colour type, of the same picture painted whole, with
// labels, boxes and lines cut by the bands' edges anywhere.
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <QImage>
#include <string>
#include <utility>
#include <vector>

#include "formats/BandedPng.h"
#include "formats/Formats.h"
#include "formats/PngEncoder.h"

namespace hasse {
namespace {

QImage Decoded(const QByteArray& png) { return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32); }

int ColourType(const QByteArray& png) { return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1; }

class BandedPngTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }
};

struct Case {
    int display;
    std::int32_t N;
    int width, height;
    vcl::TColor colour;
    Highlight highlight;
    int bandRows;  // 0: as the encoder chooses
    vcl::TColor framePen = vcl::clBlack;
};

TEST_F(BandedPngTest, SamePixelsAsThePictureDrawnWhole) {
    const Case cases[] = {
        // Every display, zoomed, on both backgrounds; 97 rows a band cut labels and lines anywhere.
        {1, 1745944200, 1851, 1917, vcl::clRed, {}, 97},
        {2, 1745944200, 2468, 2556, vcl::clRed, {2520, 0}, 97},
        {3, 360, 1234, 1278, vcl::clNone, {12, 0}, 97},
        {4, 9261000, 1851, 1917, vcl::RGB(0x12, 0xC0, 0x7E), {2310, 4410}, 97},
        {5, 360, 3702, 1278, vcl::clRed, {}, 97},
        {6, 9261000, 1234, 1278, vcl::clNone, {}, 97},
        {2, 210, 617, 639, vcl::clNone, {6, 0}, 97},
        // The window's frame pen after its first display.
        {3, 1745944200, 1851, 1917, vcl::clRed, {}, 97, vcl::clBlue},
        // A band a row, and bands whose last one is short.
        {2, 360, 617, 639, vcl::clRed, {}, 1},
        {4, 360, 617, 639, vcl::clNone, {12, 90}, 200},
        // Tiny pictures, where a transparent one may come out all opaque.
        {4, 210, 1, 1, vcl::clRed, {}, 1},
        {5, 360, 7, 7, vcl::clNone, {}, 2},
        {1, 6, 3, 5, vcl::clNone, {}, 4},
        // Past the size painted whole, in the encoder's own bands.
        {2, 1745944200, 16384, 1100, vcl::clRed, {}, 0},
        {1, 2095133040, 16384, 1100, vcl::clNone, {}, 0},
    };
    for (const Case& c : cases) {
        Picture picture = PictureOf(c.display, c.N, c.width, c.height);
        picture.screenColor = c.colour;
        picture.highlight = c.highlight;
        picture.framePen = c.framePen;
        const std::string what = std::to_string(c.N) + " display " + std::to_string(c.display) + " at " +
                                 std::to_string(c.width) + "x" + std::to_string(c.height) + " in bands of " +
                                 std::to_string(c.bandRows);
        std::vector<vcl::TCanvasOp> wholeTrace, bandedTrace;
        const QByteArray whole = EncodePng(PictureImage(picture, &wholeTrace));
        const QByteArray banded = BandedPngBytes(picture, &bandedTrace, {}, c.bandRows);
        ASSERT_FALSE(banded.isEmpty()) << what;
        EXPECT_EQ(ColourType(banded), ColourType(whole)) << what;
        EXPECT_TRUE(Decoded(banded) == Decoded(whole)) << what;
        EXPECT_EQ(bandedTrace, wholeTrace) << what;
        const QImage decoded = QImage::fromData(banded, "PNG");
        EXPECT_EQ(decoded.dotsPerMeterX(), 3780) << what;
        EXPECT_EQ(decoded.size(), QSize(c.width, c.height)) << what;
    }
}

// The pictures written in bands are the ones past the size painted whole.
TEST_F(BandedPngTest, LargePicturesArePaintedInBands) {
    EXPECT_FALSE(PaintedInBands(617, 639));
    EXPECT_FALSE(PaintedInBands(4096, 4096));
    EXPECT_TRUE(PaintedInBands(4096, 4097));
    EXPECT_TRUE(PaintedInBands(16384, 16384));
    Picture picture = PictureOf(2, 360, 16384, 1100);
    EXPECT_TRUE(Decoded(PictureBytes(picture, PictureFormat::Png)) == Decoded(BandedPngBytes(picture, nullptr)));
}

// Told no between two bands, the work stops there: no band after is painted.
TEST_F(BandedPngTest, StopsBetweenBandsWhenToldTo) {
    const Picture picture = PictureOf(2, 1745944200, 2468, 2556);
    int asked = 0;
    const QByteArray bytes = BandedPngBytes(
        picture, nullptr, [&asked](int, int) { return ++asked != 3; }, 100);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(asked, 3);
}

// The bands done, one more at each, of a number that grows once when a
// picture of more than 256 colours starts again in true colour.
TEST_F(BandedPngTest, TellsTheBandsDoneOfHowMany) {
    for (const Highlight lit : {Highlight{}, Highlight{2520, 0}}) {
        Picture picture = PictureOf(2, 1745944200, 2468, 2556);
        picture.highlight = lit;
        std::vector<std::pair<int, int>> told;
        ASSERT_FALSE(BandedPngBytes(
                         picture, nullptr,
                         [&told](int done, int total) {
                             told.emplace_back(done, total);
                             return true;
                         },
                         100)
                         .isEmpty());
        ASSERT_FALSE(told.empty());
        int grew = 0;
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].first, static_cast<int>(i)) << lit.d;
            if (i > 0 && told[i].second != told[i - 1].second) ++grew;
        }
        EXPECT_EQ(told.front().second, 26) << lit.d;  // 2556 rows in bands of 100
        EXPECT_EQ(told.back().first, told.back().second - 1) << lit.d;
        EXPECT_EQ(grew, lit.d == 0 ? 0 : 1) << lit.d;
    }
    int calls = 0;
    EXPECT_FALSE(PictureBytes(PictureOf(2, 360, 4200, 4200), PictureFormat::Png, nullptr, [&calls](int, int total) {
                     ++calls;
                     return total == 5;  // 998 rows of 4200 pixels fill a band
                 }).isEmpty());
    EXPECT_EQ(calls, 5);
}

}  // namespace
}  // namespace hasse
