// SPDX-License-Identifier: MIT
#include "vcl/QtCanvas.h"

#include <QPaintEngine>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "raster/LargeMemory.h"
#include "raster/Shrink.h"
#include "vcl/LabelCells.h"

namespace vcl {
namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 dpi

bool Opaque(const QColor& colour) { return colour.alpha() == 255; }

}  // namespace

QColor ToQColor(TColor color) {
    if (color == clNone) return QColor(Qt::transparent);
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

namespace {

// A picture is written through once: see LargeMemory.h.
QImage NewImage(int width, int height, QImage::Format format) {
    const qsizetype rowBytes =
        (static_cast<qsizetype>(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
    if (bytes > (std::size_t{1} << 31)) return QImage(width, height, format);
    void* data = hasse::AllocateLarge(bytes);
    if (data == nullptr) return QImage(width, height, format);
    return QImage(
        static_cast<uchar*>(data), width, height, rowBytes, format, [](void* p) { std::free(p); }, data);
}

}  // namespace

QImage MakeImage(int width, int height, QImage::Format format) {
    QImage image = NewImage(std::max(width, 1), std::max(height, 1), format);
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    return image;
}

int RowsConvertedHere(int width) {
    // Qt 6 converts up to 2^17 pixels on the calling thread; a single row always.
    return std::max(1, (1 << 16) / std::max(width, 1));
}

QImage RowsConverted(const QImage& image, int top, int count, QImage::Format format) {
    // A view of the rows, not a copy.
    const QImage rows(image.constScanLine(top), image.width(), count, image.bytesPerLine(), image.format());
    return rows.convertToFormat(format);
}

QImage ConvertedHere(const QImage& image, QImage::Format format) {
    if (image.format() == format || image.isNull()) return image;
    QImage converted = NewImage(image.width(), image.height(), format);
    if (converted.isNull()) return converted;
    converted.setDotsPerMeterX(image.dotsPerMeterX());
    converted.setDotsPerMeterY(image.dotsPerMeterY());
    const int step = RowsConvertedHere(image.width());
    const std::size_t rowBytes =
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(converted.depth() / 8);
    for (int top = 0; top < image.height(); top += step) {
        const int count = std::min(step, image.height() - top);
        const QImage rows = RowsConverted(image, top, count, format);
        if (rows.isNull()) return {};
        for (int y = 0; y < count; ++y) std::memcpy(converted.scanLine(top + y), rows.constScanLine(y), rowBytes);
    }
    return converted;
}

bool ShrinkInto(const QImage& from, QImage& to) {
    if (from.depth() != 32 || to.format() != from.format()) return false;
    return hasse::Shrink({reinterpret_cast<const std::uint32_t*>(from.constBits()), from.width(), from.height(),
                          from.bytesPerLine() / 4},
                         {reinterpret_cast<std::uint32_t*>(to.bits()), to.width(), to.height(), to.bytesPerLine() / 4});
}

TQtCanvas::TQtCanvas(QPaintDevice* device) : device_(device), font_(CanvasBaseFont()) {}

TQtCanvas::~TQtCanvas() {
    // Ending the painter writes out what it holds, and can run out of memory
    // doing it: thrown here, while a failed drawing unwinds, that ended the
    // process; the drawing has failed already and says so.
    try {
        Flush();
    } catch (const std::bad_alloc&) {
        painter_.release();  // NOLINT(bugprone-unused-return-value): half ended, it cannot be ended again
    }
}

void TQtCanvas::SetDevice(QPaintDevice* device) {
    Flush();
    device_ = device;
    viewOrigin_ = {};
    viewPicture_ = {};
}

void TQtCanvas::SetView(QImage* image, QPoint origin, QSize picture) {
    Flush();
    device_ = image;
    viewOrigin_ = origin;
    viewPicture_ = picture;
}

void TQtCanvas::Flush() {
    if (painter_) painter_->end();
    painter_.reset();
    raster_ = hasse::PixelBuffer();
}

QPainter* TQtCanvas::Painter() {
    if (!device_) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_)) {
            painter_.reset();
            return nullptr;
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        // Vector devices must be given the text itself, so they keep it as text.
        drawsGlyphRuns_ = device_->devType() == QInternal::Image && painter_->paintEngine() &&
                          painter_->paintEngine()->type() == QPaintEngine::Raster;
        painterPen_ = QColor();  // unknown: the first line or text sets its pen
        raster_ = hasse::PixelBuffer();
        if (drawsGlyphRuns_ && painter_->deviceTransform().isIdentity()) {
            auto* image = static_cast<QImage*>(device_);
            if (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied)
                raster_ = hasse::PixelBuffer(reinterpret_cast<std::uint32_t*>(image->bits()), image->width(),
                                             image->height(), image->bytesPerLine() / 4);
        }
        if (!viewPicture_.isEmpty()) {
            if (raster_.Valid())
                raster_.SetWindow(viewOrigin_.x(), viewOrigin_.y(), viewPicture_.width(), viewPicture_.height());
            painter_->translate(-viewOrigin_.x(), -viewOrigin_.y());
        }
        painter_->setFont(Face().font);
        if (clip_ || drawsGlyphRuns_) ApplyClip();
    }
    return painter_.get();
}

void TQtCanvas::SetPainterPen(const QColor& colour, bool forLines) {
    // QPainter ignores an equal pen too; this spares building one per line.
    if (colour == painterPen_ && forLines == painterPenForLines_) return;
    QPen pen(colour);
    if (forLines) {
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
    }
    painter_->setPen(pen);
    painterPen_ = colour;
    painterPenForLines_ = forLines;
}

void TQtCanvas::Drawn() {
    if (onDraw_) onDraw_();
}

void TQtCanvas::StateChanged(TCanvasState which) {
    if (which != TCanvasState::FontSize) return;
    // Decorating canvases pass the size on before every call; most changes are none.
    if (face_ && face_->pixels == std::max(1, PointsToPixels(Font.Size))) return;
    face_ = nullptr;
    // Vector devices record the painter's font with every change of state.
    if (painter_) painter_->setFont(Face().font);
}

void TQtCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (!NormalizeRect(X1, Y1, X2, Y2)) return;
    QPainter* p = Painter();
    if (!p) return;
    const bool filled = Brush.Style == bsSolid && Fills(Brush.Color);
    const QColor brush = ToQColor(Brush.Color), pen = ToQColor(Pen.Color);
    if (raster_.Valid() && (!filled || Opaque(brush)) && Opaque(pen)) {
        if (filled) raster_.Fill(hasse::PixelRect{X1, Y1, X2, Y2}, brush.rgba());
        raster_.Fill(hasse::PixelRect{X1, Y1, X2, Y1 + 1}, pen.rgba());
        raster_.Fill(hasse::PixelRect{X1, Y2 - 1, X2, Y2}, pen.rgba());
        raster_.Fill(hasse::PixelRect{X1, Y1, X1 + 1, Y2}, pen.rgba());
        raster_.Fill(hasse::PixelRect{X2 - 1, Y1, X2, Y2}, pen.rgba());
        Drawn();
        return;
    }
    if (filled) p->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), brush);
    // Each side as its own line of whole pixels: X1 and X2 - 1, Y1 and Y2 - 1.
    p->fillRect(QRect(X1, Y1, X2 - X1, 1), pen);
    p->fillRect(QRect(X1, Y2 - 1, X2 - X1, 1), pen);
    p->fillRect(QRect(X1, Y1, 1, Y2 - Y1), pen);
    p->fillRect(QRect(X2 - 1, Y1, 1, Y2 - Y1), pen);
    Drawn();
}

void TQtCanvas::MoveTo(int X, int Y) { penPos_ = QPoint(X, Y); }

void TQtCanvas::LineTo(int X, int Y) {
    const QPoint to(X, Y);
    if (QPainter* p = Painter()) {
        const QColor pen = ToQColor(Pen.Color);
        const bool written = raster_.Valid() && Opaque(pen) && raster_.Line(penPos_.x(), penPos_.y(), X, Y, pen.rgba());
        // A view cuts far lines as the whole picture would, which the painter on the view cannot.
        if (!written && raster_.Valid() && Opaque(pen) && raster_.Windowed()) {
            raster_.FarLine(penPos_.x(), penPos_.y(), X, Y, pen.rgba());
        } else if (!written) {
            SetPainterPen(pen, true);
            p->drawLine(penPos_, to);
        }
        Drawn();
    }
    penPos_ = to;
}

void TQtCanvas::TextOut(int X, int Y, const std::string& Text) {
    QPainter* p = Painter();
    if (!p) return;
    FontFace& face = Face();
    Label& label = LabelOf(Text);
    const bool filled = Brush.Style == bsSolid && Fills(Brush.Color);
    const QColor brush = ToQColor(Brush.Color);
    // A label far outside the clip (a cell height around the cell, as far as
    // glyphs are looked for) paints nothing: most labels of a zoomed view.
    if (raster_.Valid()) {
        const int margin = face.cellHeight;
        const hasse::PixelRect reach{X - margin, Y - margin, X + label.width + margin, Y + 2 * margin};
        if (hasse::Intersect(reach, raster_.Clip()).Empty()) {
            Drawn();
            return;
        }
    }
    // An opaque cell on a plain image is the same pixels wherever it lands.
    if (raster_.Valid() && filled && Opaque(brush)) {
        if (const QImage* tile = CellTile(label, Text, brush.rgba())) {
            raster_.Copy(X, Y, reinterpret_cast<const std::uint32_t*>(tile->constBits()), tile->bytesPerLine() / 4,
                         {0, 0, tile->width(), tile->height()});
            Drawn();
            return;
        }
    }
    if (filled && raster_.Valid() && Opaque(brush))
        raster_.Fill(hasse::PixelRect{X, Y, X + label.width, Y + face.cellHeight}, brush.rgba());
    else if (filled) p->fillRect(QRect(X, Y, label.width, face.cellHeight), brush);
    SetPainterPen(ToQColor(clWindowText), false);
    const QPoint baseline(X, Y + face.ascent);
    if (!drawsGlyphRuns_) {
        p->drawText(baseline, QString::fromStdString(Text));
    } else {
        Shape(label, Text);
        DrawLabelText(*p, label, baseline, Text);
    }
    Drawn();
}

void TQtCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    // An empty clip stays empty: nothing is drawn until the next one.
    NormalizeRect(X1, Y1, X2, Y2);
    clip_ = QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1));
    if (painter_) ApplyClip();
}

void TQtCanvas::ResetClip() {
    clip_.reset();
    if (painter_) ApplyClip();
}

void TQtCanvas::ApplyClip() {
    if (clip_) raster_.SetClip({clip_->left(), clip_->top(), clip_->right() + 1, clip_->bottom() + 1});
    else raster_.ResetClip();
    if (clip_) painter_->setClipRect(*clip_);
    else if (drawsGlyphRuns_)
        // An explicit clip, even to the whole image, lets the raster engine write
        // line pixels straight into the image instead of blending them span by span.
        painter_->setClipRect(QRect(viewOrigin_, QSize(device_->width(), device_->height())));
    else painter_->setClipping(false);
}

int TQtCanvas::TextWidth(const std::string& Text) { return LabelOf(Text).width; }

int TQtCanvas::TextHeight(const std::string&) { return Face().height; }

int TQtCanvas::TextAscent() { return Face().ascent; }

}  // namespace vcl
