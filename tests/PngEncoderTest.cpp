// SPDX-License-Identifier: MIT
// The fast PNG encoder keeps every pixel Qt's encoder keeps, and its files
// stay within a tenth of the size of Qt's.
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>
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
        // Posters of labels, busy pictures whose repeated digits deflate's
        // matches find: their files are smaller than Qt's.
        bool poster = false;
    } const cases[] = {
        {1, 6, 617, 639, vcl::clRed},
        {2, 2095133040, 617, 639, vcl::clRed, true},
        {1, 1745944200, 617, 639, vcl::clRed, true},
        {2, 1745944200, 2468, 2556, vcl::clRed, true},
        {6, 9261000, 617, 639, vcl::RGB(0x12, 0xC0, 0x7E), true},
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
        // 96 dpi as every reader finds it: 3780 dots either way, and the unit, the metre (1).
        const qsizetype phys = fast.indexOf("pHYs");
        EXPECT_EQ(fast.mid(phys + 4, 9), QByteArray("\0\0\x0e\xc4\0\0\x0e\xc4\x01", 9)) << what;
        EXPECT_EQ(decoded.hasAlphaChannel(), c.colour == vcl::clNone) << what;
        if (c.width > 7) {
            EXPECT_LE(fast.size(), qt.size() * 11 / 10) << what;
        }
        if (c.poster) {
            EXPECT_LT(fast.size(), qt.size()) << what;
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

// A picture of few colours in runs, with a stretch of single pixels, so that
// every band of rows holds runs and literals alike; a busy one changes colour
// at every pixel. With `many`, the last row alone turns it into one of more
// than 256 colours.
enum class Kind { Runs, Busy };
QImage Pattern(int width, int height, QImage::Format format, bool many = false, Kind kind = Kind::Runs) {
    QImage image(width, height, format);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 0, 0), qRgba(30, 60, 90, 128), qRgba(0, 0, 0, 0)};
    const int count = image.hasAlphaChannel() ? 5 : 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb c = colours[(x / 40 + y / 3) % count];
            if (x % 97 < 5 || kind == Kind::Busy) c = colours[(x + y) % count];  // single pixels
            if (many && y == height - 1) c = qRgb(x & 0xFF, (x >> 8) & 0xFF, 7);
            image.setPixel(x, y, c);
        }
    return image;
}

// Rows of runs are indexed and compressed a band of rows at a time: pictures
// of one band, of a band and a row, many bands, rows longer than a band, and
// more colours than a palette holds met only in the last band; busy pictures
// are indexed whole. Each decodes, by Qt's reader, to Qt's own file's pixels,
// with the colour type expected.
TEST_F(PngEncoderTest, EveryBandOfRowsDecodes) {
    struct Case {
        int width, height;
        QImage::Format format;
        bool many;
        int colourType;
        Kind kind = Kind::Runs;
    } const cases[] = {
        {617, 1, QImage::Format_RGB32, false, 3},
        {617, 105, QImage::Format_RGB32, false, 3},
        {617, 106, QImage::Format_RGB32, false, 3},
        {617, 211, QImage::Format_RGB32, false, 3},
        {1, 70000, QImage::Format_RGB32, false, 3},
        {70000, 3, QImage::Format_RGB32, false, 3},
        {617, 639, QImage::Format_ARGB32_Premultiplied, false, 3},
        {617, 639, QImage::Format_RGB32, true, 2},
        {617, 639, QImage::Format_ARGB32, true, 6},
        {617, 639, QImage::Format_RGB32, false, 3, Kind::Busy},
        {617, 211, QImage::Format_ARGB32_Premultiplied, false, 3, Kind::Busy},
        {617, 639, QImage::Format_RGB32, true, 2, Kind::Busy},
    };
    for (const Case& c : cases) {
        const QImage image = Pattern(c.width, c.height, c.format, c.many, c.kind);
        const QByteArray png = EncodePng(image);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(static_cast<unsigned char>(png[25]), c.colourType) << what << ": colour type";
        const QImage decoded = Decoded(png);
        ASSERT_FALSE(decoded.isNull()) << what;
        EXPECT_EQ(decoded, Decoded(QtPng(image))) << what;
    }
    // An alpha channel stays one even where every pixel came out opaque.
    const QImage opaque = Pattern(617, 211, QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    const QByteArray rgba = EncodePng(opaque);
    EXPECT_EQ(static_cast<unsigned char>(rgba[25]), 6);
    EXPECT_EQ(Decoded(rgba), Decoded(QtPng(opaque)));
    // A picture given up for its colours leaves the thread's stream ready for the next.
    const QImage after = Pattern(617, 639, QImage::Format_RGB32);
    EXPECT_EQ(Decoded(EncodePng(after)), Decoded(QtPng(after)));
}

// Each picture gets a whole stream of its own, checksum and all: zlib's own
// reader, stricter than an image reader, takes the IDAT of two pictures
// encoded one after the other on the same thread.
TEST_F(PngEncoderTest, TheStreamIsWholeAndItsChecksumRight) {
    for (const int height : {639, 2556}) {
        const QImage image = Pattern(617, height, QImage::Format_RGB32);
        const QByteArray png = EncodePng(image);
        // The chunks after the signature: IHDR, PLTE, then IDAT (no tRNS: every colour is opaque).
        qsizetype at = 8;
        QByteArray idat;
        while (at + 8 <= png.size()) {
            const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(png.constData() + at));
            if (png.mid(at + 4, 4) == "IDAT") idat += png.mid(at + 8, length);
            at += length + 12;
        }
        // qUncompress wants the size ahead, big-endian, and checks the Adler-32 at the end.
        const qsizetype rows = static_cast<qsizetype>(height) * 618;
        QByteArray sized(4, '\0');
        qToBigEndian(static_cast<quint32>(rows), sized.data());
        const QByteArray raw = qUncompress(sized + idat);
        ASSERT_EQ(raw.size(), rows) << height;
        for (int y = 0; y < height; ++y) {
            ASSERT_EQ(raw[static_cast<qsizetype>(y) * 618], 0) << "filter of row " << y;
        }
    }
}

}  // namespace
}  // namespace hasse
