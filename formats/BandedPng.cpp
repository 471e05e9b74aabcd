// SPDX-License-Identifier: MIT
#include "formats/BandedPng.h"

#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "formats/PngChunks.h"
#include "vcl/QtCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// Pictures up to this many pixels are painted whole, as fast as in bands
// (4096 x 4096: 0.2 s either way) and at most 110 MB.
constexpr long long kWholePixels = 16LL << 20;

// zlib's settings, measured on 16384-pixel squares of 1745944200: indexed
// rows are long runs of one index, which run-length matching alone takes
// fastest and best (10.9 MB in 1.6 s, where level 1 made 15.2 MB); true
// colour needs the matches of level 3 (19 MB, as fast as level 1's 25 MB).
constexpr int kTrueColourLevel = 3;

// Replays a recorded drawing on `canvas`.
void Replay(vcl::TCanvas& canvas, const std::vector<vcl::TCanvasOp>& ops) {
    using Op = vcl::TCanvasOp;
    for (const Op& op : ops) {
        switch (op.kind) {
            case Op::BrushColor: canvas.Brush.Color = op.a; break;
            case Op::BrushStyle: canvas.Brush.Style = static_cast<vcl::TBrushStyle>(op.a); break;
            case Op::PenColor: canvas.Pen.Color = op.a; break;
            case Op::FontSize: canvas.Font.Size = op.a; break;
            case Op::Rectangle: canvas.Rectangle(op.a, op.b, op.c, op.d); break;
            case Op::MoveTo: canvas.MoveTo(op.a, op.b); break;
            case Op::LineTo: canvas.LineTo(op.a, op.b); break;
            case Op::TextOut: canvas.TextOut(op.a, op.b, op.text); break;
            case Op::ClipRect: canvas.SetClipRect(op.a, op.b, op.c, op.d); break;
            case Op::ResetClip: canvas.ResetClip(); break;
        }
    }
}

// The settings a new canvas starts with, to start every band from them.
struct CanvasStart {
    explicit CanvasStart(const vcl::TCanvas& canvas)
        : brush(canvas.Brush.Color), style(canvas.Brush.Style), pen(canvas.Pen.Color), fontSize(canvas.Font.Size) {}
    void Restore(vcl::TCanvas& canvas) const {
        canvas.Brush.Color = brush;
        canvas.Brush.Style = style;
        canvas.Pen.Color = pen;
        canvas.Font.Size = fontSize;
        canvas.ResetClip();
        canvas.MoveTo(0, 0);
    }
    vcl::TColor brush;
    vcl::TBrushStyle style;
    vcl::TColor pen;
    int fontSize;
};

// The colours of a picture in the order met, up to 256, kept over all its bands.
class Palette {
public:
    // The index of `c`, or -1 when it would be the 257th colour.
    int IndexOf(QRgb c) {
        std::uint32_t h = (c * 2654435761u) >> 23;
        while (entries_[h] != 0 && keys_[h] != c) h = (h + 1) & 511;
        if (entries_[h] == 0) {
            if (colours_.size() == 256) return -1;
            colours_.push_back(c);
            keys_[h] = c;
            entries_[h] = static_cast<std::uint16_t>(colours_.size());
        }
        return entries_[h] - 1;
    }
    const std::vector<QRgb>& Colours() const { return colours_; }

private:
    // Open addressing over 512 entries; an entry holds index + 1, 0 when free.
    std::array<QRgb, 512> keys_{};
    std::array<std::uint16_t, 512> entries_{};
    std::vector<QRgb> colours_;
};

// The PNG rows of a band as indices, each after its filter byte (none);
// false when the band shows a 257th colour.
bool IndexedRows(const QImage& band, Palette& palette, unsigned char* out) {
    const int width = band.width();
    for (int y = 0; y < band.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        *out++ = 0;
        for (int x = 0; x < width;) {
            const QRgb c = in[x];
            const int index = palette.IndexOf(c);
            if (index < 0) return false;
            // Most of a row is runs of one colour: the background, a line, a box.
            int end = x + 1;
            while (end < width && in[end] == c) ++end;
            std::fill(out, out + (end - x), static_cast<unsigned char>(index));
            out += end - x;
            x = end;
        }
    }
    return true;
}

// The PNG rows of a band of any colours: a filter byte (none), then R, G, B[, A].
void TrueColourRows(const QImage& band, bool alpha, unsigned char* out) {
    const int width = band.width();
    for (int y = 0; y < band.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        *out++ = 0;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<unsigned char>(qRed(in[x]));
            *out++ = static_cast<unsigned char>(qGreen(in[x]));
            *out++ = static_cast<unsigned char>(qBlue(in[x]));
            if (alpha) *out++ = static_cast<unsigned char>(qAlpha(in[x]));
        }
    }
}

// One zlib stream, fed a band at a time; what it has made so far is kept.
class Deflater {
public:
    explicit Deflater(bool indexed) {
        const bool ok = indexed
                            ? deflateInit2(&stream_, 1, Z_DEFLATED, 15, 9, Z_RLE) == Z_OK
                            : deflateInit2(&stream_, kTrueColourLevel, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) == Z_OK;
        if (!ok) throw Failed();
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { deflateEnd(&stream_); }

    void Add(const unsigned char* data, std::size_t size) { Run(data, size, Z_NO_FLUSH); }
    // Ends the stream; the result is Data() and Size().
    void Finish() { Run(nullptr, 0, Z_FINISH); }
    const unsigned char* Data() const { return out_.data(); }
    std::size_t Size() const { return out_.size() - stream_.avail_out; }

private:
    static vcl::Exception Failed() { return vcl::Exception("cannot encode the PNG picture"); }

    void Run(const unsigned char* data, std::size_t size, int flush) {
        // zlib takes at most 4 GB at a time; a band is far less.
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            if (stream_.avail_out == 0) {
                const std::size_t used = out_.size();
                out_.resize(std::max<std::size_t>(used + (used / 2), std::size_t{1} << 20));
                stream_.next_out = out_.data() + used;
                stream_.avail_out = static_cast<uInt>(out_.size() - used);
            }
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_END) return;
            if (result != Z_OK && result != Z_BUF_ERROR) throw Failed();
            if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out > 0) return;
        }
    }

    z_stream stream_{};
    std::vector<unsigned char> out_;
};

}  // namespace

bool PaintedInBands(int width, int height) { return static_cast<long long>(width) * height > kWholePixels; }

QByteArray BandedPngBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace, const BandCheck& goOn,
                          int bandRows) {
    const int width = std::max(picture.width, 1), height = std::max(picture.height, 1);
    // As PictureImage paints it: on the window's colour, or transparent.
    const bool alpha = !vcl::Fills(picture.screenColor);
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QColor background = alpha ? QColor(Qt::transparent) : vcl::ToQColor(vcl::clBtnFace);
    const int rows = std::clamp(
        bandRows > 0 ? bandRows : static_cast<int>(kBandBytes / (std::size_t{4} * static_cast<std::size_t>(width))), 1,
        height);

    vcl::TQtCanvas canvas;
    const CanvasStart start(canvas);
    // Measured once, with nothing painted; each band replays it.
    std::vector<vcl::TCanvasOp> ops;
    DrawPicture(canvas, picture, &ops);

    // Fonts and glyph caches are made on the first paint, inside libraries
    // that crash when an allocation fails there: made now, on a pixel, before
    // the band takes the memory, so that too little memory fails here, cleanly.
    {
        QImage pixel = vcl::MakeImage(1, 1, format);
        if (pixel.isNull()) throw std::bad_alloc();
        start.Restore(canvas);
        canvas.SetView(&pixel, QPoint(0, 0), QSize(width, height));
        canvas.Pen.Color = picture.framePen;
        Replay(canvas, ops);
        canvas.SetDevice(nullptr);
    }
    QImage band = vcl::MakeImage(width, rows, format);
    if (band.isNull()) throw std::bad_alloc();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3) + 1;
    const std::unique_ptr<unsigned char[]> pngRows(new unsigned char[rowBytes * static_cast<std::size_t>(rows)]);

    // Indexed first, as most pictures are; a band with a 257th colour, or a
    // transparent picture that came out all opaque, starts again in true colour.
    const int bands = (height + rows - 1) / rows;
    int bandsBefore = 0;  // those of an indexed pass given up
    for (const bool indexed : {true, false}) {
        Palette palette;
        Deflater deflater(indexed);
        bool fits = true;
        int painted = 0;
        for (int top = 0; top < height && fits; top += rows, ++painted) {
            if (goOn && !goOn(bandsBefore + painted, bandsBefore + bands)) return {};
            const int count = std::min(rows, height - top);
            QImage part(band.bits(), width, count, band.bytesPerLine(), format);
            part.setDotsPerMeterX(band.dotsPerMeterX());
            part.setDotsPerMeterY(band.dotsPerMeterY());
            part.fill(background);
            start.Restore(canvas);
            canvas.SetView(&part, QPoint(0, top), QSize(width, height));
            canvas.Pen.Color = picture.framePen;
            Replay(canvas, ops);
            canvas.Flush();
            // A transparent band is unpremultiplied a few rows at a time, on this thread.
            const std::size_t pngRowBytes = indexed ? static_cast<std::size_t>(width) + 1 : rowBytes;
            const int step = alpha ? vcl::RowsConvertedHere(width) : count;
            for (int y = 0; y < count && fits; y += step) {
                const int n = std::min(step, count - y);
                const QImage plain = alpha ? vcl::RowsConverted(part, y, n, QImage::Format_ARGB32) : part;
                if (plain.isNull()) throw std::bad_alloc();
                unsigned char* out = pngRows.get() + pngRowBytes * static_cast<std::size_t>(y);
                if (indexed) fits = IndexedRows(plain, palette, out);
                else TrueColourRows(plain, alpha, out);
            }
            if (fits) deflater.Add(pngRows.get(), pngRowBytes * static_cast<std::size_t>(count));
        }
        // A picture drawn without a background stays one with an alpha channel
        // even where every pixel came out opaque.
        if (indexed && fits && alpha &&
            std::none_of(palette.Colours().begin(), palette.Colours().end(), [](QRgb c) { return qAlpha(c) < 255; }))
            fits = false;
        if (!fits) {
            bandsBefore = painted;
            continue;
        }
        deflater.Finish();
        PngHeader header{width,
                         height,
                         static_cast<unsigned char>(indexed ? 3
                                                    : alpha ? 6
                                                            : 2),
                         {},
                         alpha,
                         band.dotsPerMeterX(),
                         band.dotsPerMeterY()};
        if (indexed) header.palette = palette.Colours();
        if (trace) *trace = std::move(ops);
        return AssemblePng(header, deflater.Data(), deflater.Size());
    }
    return {};  // not reached: the true-colour pass always fits
}

}  // namespace hasse
