// SPDX-License-Identifier: MIT
// The fast PNG encoder keeps every pixel Qt's encoder keeps, and its files
// stay within a tenth of the size of Qt's.
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <QBuffer>
#include <QImage>
#include <string>

#include "formats/Formats.h"
#include "formats/PngEncoder.h"
#include "lattice/DivisorLevels.h"

namespace hasse {
namespace {

QByteArray QtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage Decoded(const QByteArray& png) { return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32); }

class PngEncoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }
};

TEST_F(PngEncoderTest, PicturesKeepTheirPixelsAndSize) {
    struct Case {
        int display;
        std::int32_t N;
        int width, height;
        vcl::TColor colour;
    } const cases[] = {
        {1, 6, 617, 639, vcl::clRed},
        {2, 2095133040, 617, 639, vcl::clRed},
        {2, 1745944200, 2468, 2556, vcl::clRed},
        {6, 9261000, 617, 639, vcl::RGB(0x12, 0xC0, 0x7E)},
        {2, 360, 617, 639, vcl::clNone},
        {4, 210, 1, 1, vcl::clRed},
        {5, 360, 7, 7, vcl::clNone},
        // The batch's pictures, indexed, at its level: small N in every display.
        {1, 997, 617, 639, vcl::clRed},
        {3, 360, 617, 639, vcl::clRed},
        {4, 720, 617, 639, vcl::clRed},
        {5, 840, 617, 639, vcl::clRed},
        {6, 1000, 617, 639, vcl::clRed},
    };
    for (const Case& c : cases) {
        Picture picture = PictureOf(c.display, c.N, c.width, c.height);
        picture.screenColor = c.colour;
        const QImage image = PictureImage(picture);
        const QByteArray fast = EncodePng(image), qt = QtPng(image);
        const std::string what = std::to_string(c.N) + " display " + std::to_string(c.display);
        const QImage decoded = QImage::fromData(fast, "PNG");
        EXPECT_EQ(Decoded(fast), Decoded(qt)) << what;
        EXPECT_EQ(decoded.dotsPerMeterX(), 3780) << what;
        EXPECT_EQ(decoded.hasAlphaChannel(), c.colour == vcl::clNone) << what;
        if (c.width > 7) {
            EXPECT_LE(fast.size(), qt.size() * 11 / 10) << what;
        }
    }
}

// Every alpha level, premultiplied as the transparent pictures are painted.
TEST_F(PngEncoderTest, TranslucentPixelsAsQtWritesThem) {
    QImage image(256, 3, QImage::Format_ARGB32_Premultiplied);
    for (int a = 0; a < 256; ++a) {
        image.setPixelColor(a, 0, QColor(255, 0, 0, a));
        image.setPixelColor(a, 1, QColor(17, 130, 250, a));
        image.setPixelColor(a, 2, QColor(a, 255 - a, a / 2, 255 - a));
    }
    EXPECT_EQ(Decoded(EncodePng(image)), Decoded(QtPng(image)));
}

// Past 256 colours a picture is written colour by colour; at 256 it is still indexed.
TEST_F(PngEncoderTest, OpaquePicturesOfManyColours) {
    for (const int colours : {256, 257, 4096}) {
        QImage image(64, 64, QImage::Format_RGB32);
        for (int i = 0; i < 64 * 64; ++i)
            image.setPixel(i % 64, i / 64, qRgb(i % colours & 0xFF, (i % colours) >> 8 << 4, 200));
        const QByteArray png = EncodePng(image);
        EXPECT_EQ(Decoded(png), Decoded(QtPng(image))) << colours;
        EXPECT_EQ(static_cast<unsigned char>(png[25]), colours <= 256 ? 3 : 2) << colours << " colours: colour type";
    }
}

}  // namespace
}  // namespace hasse
