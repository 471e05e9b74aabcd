// SPDX-License-Identifier: MIT
// The pixel buffer lights exactly the pixels QPainter lights on a 32-bit image
// for one-pixel aliased lines with flat caps, clipped or not, so that the fast
// canvas paints what Qt would paint.
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <optional>

#include "raster/PixelBuffer.h"

namespace hasse {
namespace {

constexpr QRgb kPaper = 0xFFFFFFFF, kInk = 0xFF0000FF;

class PixelBufferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hasse::test_support::EnsureGuiApplication(); }

    // The line drawn by QPainter and by the buffer on two blank images of the size.
    static ::testing::AssertionResult SameLine(QSize size, QPoint from, QPoint to,
                                               std::optional<QRect> clip = std::nullopt) {
        QImage painted(size, QImage::Format_RGB32), written(size, QImage::Format_RGB32);
        painted.fill(kPaper);
        written.fill(kPaper);
        {
            QPainter painter(&painted);
            QPen pen{QColor::fromRgba(kInk)};
            pen.setWidth(1);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            if (clip) painter.setClipRect(*clip);
            painter.drawLine(from, to);
        }
        PixelBuffer buffer(reinterpret_cast<std::uint32_t*>(written.bits()), size.width(), size.height(),
                           written.bytesPerLine() / 4);
        if (clip) buffer.SetClip({clip->left(), clip->top(), clip->right() + 1, clip->bottom() + 1});
        if (!buffer.Line(from.x(), from.y(), to.x(), to.y(), kInk))
            return ::testing::AssertionFailure()
                   << "refused " << from.x() << "," << from.y() << " to " << to.x() << "," << to.y();
        if (painted == written) return ::testing::AssertionSuccess();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (painted.pixel(x, y) != written.pixel(x, y))
                    return ::testing::AssertionFailure()
                           << from.x() << "," << from.y() << " to " << to.x() << "," << to.y() << ": pixel " << x << ","
                           << y << (painted.pixel(x, y) == kInk ? " painted by Qt only" : " written only");
        return ::testing::AssertionFailure();
    }
};

// Every direction and length on a small image, the ends on it, on its border
// and a pixel beyond it, and lines of no length.
TEST_F(PixelBufferTest, EveryLineOnASmallImageAsQtDrawsIt) {
    const QSize size(21, 17);
    for (const QPoint from :
         {QPoint(10, 8), QPoint(0, 0), QPoint(-1, -1), QPoint(22, 18), QPoint(20, 3), QPoint(4, 16), QPoint(-1, 9)})
        for (int y = -1; y <= size.height() + 1; ++y)
            for (int x = -1; x <= size.width() + 1; ++x) ASSERT_TRUE(SameLine(size, from, QPoint(x, y)));
}

// The slopes the fixed-point steps round hardest: nearly flat and nearly steep
// lines across the widest pictures a zoomed window draws.
TEST_F(PixelBufferTest, LongShallowLinesAsQtDrawsThem) {
    for (int rise : {1, 2, 3, 7, 15, 16, 17}) {
        ASSERT_TRUE(SameLine({16384, 20}, {0, 0}, {16383, rise}));
        ASSERT_TRUE(SameLine({16384, 20}, {16383, 19}, {0, 19 - rise}));
        ASSERT_TRUE(SameLine({20, 16384}, {0, 0}, {rise, 16383}));
        ASSERT_TRUE(SameLine({20, 16384}, {rise, 16383}, {0, 0}));
    }
    for (int run : {1000, 4097, 9999, 16383}) ASSERT_TRUE(SameLine({16384, 20}, {16383 - run, 3}, {16383, 19}));
}

TEST_F(PixelBufferTest, ClippedLinesLightOnlyTheirPixelsInsideTheClip) {
    const QSize size(40, 30);
    for (const QRect clip : {QRect(10, 5, 11, 13), QRect(0, 0, 1, 1), QRect(-5, -5, 20, 60), QRect(39, 0, 5, 30)})
        for (const auto& [from, to] :
             {std::pair{QPoint(1, 1), QPoint(38, 27)}, std::pair{QPoint(38, 2), QPoint(3, 29)},
              std::pair{QPoint(15, 0), QPoint(16, 29)}, std::pair{QPoint(0, 9), QPoint(39, 9)}})
            ASSERT_TRUE(SameLine(size, from, to, clip));
}

TEST_F(PixelBufferTest, LeavesLinesReachingFurtherOutToQt) {
    std::uint32_t pixels[16] = {};
    PixelBuffer buffer(pixels, 4, 4, 4);
    EXPECT_FALSE(buffer.Line(-2, 0, 3, 3, kInk));
    EXPECT_FALSE(buffer.Line(0, 0, 3, 6, kInk));
    for (std::uint32_t pixel : pixels) EXPECT_EQ(pixel, 0u) << "nothing drawn";
    EXPECT_TRUE(buffer.Line(-1, -1, 5, 5, kInk));
}

TEST_F(PixelBufferTest, CopyAndFillStayInsideTheClip) {
    std::uint32_t pixels[6 * 5] = {};
    PixelBuffer buffer(pixels, 6, 5, 6);
    const std::uint32_t tile[2 * 3] = {1, 2, 3, 4, 5, 6};  // two rows of three
    buffer.SetClip({1, 0, 10, 4});
    buffer.Copy(-1, 3, tile, 3, {0, 0, 3, 2});  // only (1, 3) of it is inside
    buffer.Fill({4, -2, 9, 1}, 9);
    const std::uint32_t want[6 * 5] = {
        0, 0, 0, 0, 9, 9,  //
        0, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0,  //
        0, 3, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0,
    };
    for (int i = 0; i < 6 * 5; ++i) EXPECT_EQ(pixels[i], want[i]) << "pixel " << i % 6 << "," << i / 6;

    // A fill over the whole buffer lights only the clip.
    std::uint32_t small[4 * 3] = {};
    PixelBuffer clipped(small, 4, 3, 4);
    clipped.SetClip({1, 1, 3, 2});
    clipped.Fill({0, 0, 4, 3}, 5);
    const std::uint32_t only[4 * 3] = {0, 0, 0, 0, 0, 5, 5, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4 * 3; ++i) EXPECT_EQ(small[i], only[i]) << "pixel " << i % 4 << "," << i / 4;
}

}  // namespace
}  // namespace hasse
