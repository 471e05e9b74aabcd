// SPDX-License-Identifier: MIT
// A zoomed view paints only the part of the picture in view, through the same
// canvas operations: what it paints must be that part of the whole zoomed
// picture drawn by plain painter calls, pixel for pixel, wherever the view lies.
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "ReferenceQtCanvas.h"

#include <QImage>
#include <vector>

#include "diagram/HighlightCanvas.h"
#include "diagram/Picture.h"
#include "raster/PixelBuffer.h"
#include "vcl/QtCanvas.h"

namespace hasse {
namespace {

QImage Blank(QSize size) {
    QImage image = vcl::MakeImage(size.width(), size.height());
    image.fill(vcl::ToQColor(vcl::clBtnFace));
    return image;
}

struct Zoomed {
    std::int32_t N;
    int display;
    QSize picture;  // the drawing area times the zoom
    Highlight highlight;
};

// Views at the corners, in the middle, and one that is the whole picture;
// lattices of 360 and 1745944200 draw labels and lines left of the picture.
const std::vector<Zoomed> kZoomed = {
    {360, 3, {1234, 1278}, {}},
    {360, 4, {1234, 1278}, {12, 0}},
    {360, 5, {3702, 3834}, {12, 90}},
    {1745944200, 1, {1851, 1917}, {}},
    {1745944200, 2, {4936, 5112}, {2520, 0}},
    {1745944200, 2, {3200, 2400}, {}},
    {9261000, 6, {2468, 2556}, {2310, 4410}},
    {9261000, 4, {3840, 3200}, {}},
    {210, 2, {617 * 8, 639 * 8}, {6, 0}},
};

TEST(ViewPaint, EqualsThatPartOfTheWholePicture) {
    test_support::EnsureGuiApplication();
    vcl::TQtCanvas view;
    for (const Zoomed& z : kZoomed) {
        const int W = z.picture.width(), H = z.picture.height();
        Picture picture = PictureOf(z.display, z.N, W, H);
        picture.highlight = z.highlight;
        QImage whole = Blank(z.picture);
        // Every view starts from the pen and font the whole picture started from.
        const vcl::TColor pen = view.Pen.Color;
        const int fontSize = view.Font.Size;
        {
            test_support::ReferenceQtCanvas plain(whole);
            plain.Pen.Color = pen;
            plain.Font.Size = fontSize;
            DrawHighlightedDisplay(plain, picture);
        }
        const QSize size(640, 480);
        const std::vector<QPoint> origins = {
            {0, 0}, {W - 640, 0}, {0, H - 480}, {W - 640, H - 480}, {W / 3, H / 2 - 200}, {W / 2 - 313, 13}};
        for (const QPoint origin : origins) {
            QImage part = Blank(size);
            view.SetView(&part, origin, z.picture);
            view.Pen.Color = pen;
            view.Font.Size = fontSize;
            DrawHighlightedDisplay(view, picture);
            view.Flush();
            const QImage expected = whole.copy(QRect(origin, size));
            int differ = 0, fx = -1, fy = -1;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (part.pixel(x, y) != expected.pixel(x, y) && differ++ == 0) {
                        fx = x;
                        fy = y;
                    }
            ASSERT_TRUE(part == expected)
                << z.N << " display " << z.display << " at " << W << "x" << H << " lit " << z.highlight.d << ","
                << z.highlight.e << ", view at " << origin.x() << "," << origin.y() << ": " << differ
                << " pixels differ, the first at " << fx << "," << fy;
        }
    }
}

// Lines far outside the picture, cut as the raster engine cuts them on the
// whole picture, then seen through small windows anywhere on it.
TEST(ViewPaint, FarLinesAsOnTheWholePicture) {
    test_support::EnsureGuiApplication();
    const QSize picture(300, 200);
    const std::vector<QLine> lines = {{-500, 30, 250, 190}, {-2000, -7, 299, 150}, {150, -900, 40, 1300},
                                      {-40, -60, 400, 260}, {310, 100, -320, 101}, {-3, 5, 302, 6},
                                      {17, 250, 60, -33}};
    for (const QLine& line : lines) {
        QImage whole = Blank(picture);
        {
            QPainter painter(&whole);
            QPen pen(Qt::blue);
            pen.setWidth(1);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.setClipRect(QRect(QPoint(0, 0), picture));
            painter.drawLine(line);
        }
        for (const QRect window : {QRect(0, 0, 300, 200), QRect(0, 0, 40, 50), QRect(120, 70, 90, 33),
                                   QRect(260, 150, 40, 50), QRect(0, 100, 300, 1)}) {
            QImage part = Blank(window.size());
            PixelBuffer buffer(reinterpret_cast<std::uint32_t*>(part.bits()), part.width(), part.height(),
                               part.bytesPerLine() / 4);
            buffer.SetWindow(window.x(), window.y(), picture.width(), picture.height());
            const std::uint32_t blue = QColor(Qt::blue).rgba();
            if (!buffer.Line(line.x1(), line.y1(), line.x2(), line.y2(), blue))
                buffer.FarLine(line.x1(), line.y1(), line.x2(), line.y2(), blue);
            ASSERT_TRUE(part == whole.copy(window))
                << line.x1() << "," << line.y1() << " to " << line.x2() << "," << line.y2() << " in window "
                << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
        }
    }
}

}  // namespace
}  // namespace hasse
