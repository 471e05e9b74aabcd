// SPDX-License-Identifier: MIT
#include "formats/PngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "formats/PngChunks.h"
#include "raster/LargeMemory.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// Level 4 keeps the files within a few percent of zlib's default with
// adaptive filters, at a quarter of its time or less; transparent pictures,
// four bytes a pixel, need level 6 for that.
constexpr int kDeflateLevel = 4, kDeflateLevelAlpha = 6;
// An indexed picture is a quarter or a third of the bytes, mostly long runs of
// one index. Measured on the batch of 6000 pictures (Debian 12's libdeflate
// 1.14), level 5 makes files 1.4 % smaller for an eighth more of the whole
// run's time; level 4 is no faster than 1: the fastest level it is.
constexpr int kDeflateLevelIndexed = 1;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

// A buffer left unwritten until it is filled: a picture's rows are written
// whole, and deflate writes only the start of its worst-case room, so neither
// is cleared first (clearing would touch every page of it). Rows are large
// memory (see LargeMemory.h); deflate's room is not, being mostly untouched.
struct Bytes {
    enum class Use { WrittenThrough, Room };
    Bytes(std::size_t n, Use use)
        : data(static_cast<unsigned char*>(use == Use::WrittenThrough ? AllocateLarge(n) : std::malloc(n))), size(n) {
        if (!data) throw std::bad_alloc();
    }
    std::unique_ptr<unsigned char[], FreeDeleter> data;
    std::size_t size;
};

// The PNG rows of a picture of at most 256 colours, one index a pixel after
// each row's filter byte, with its colours in the order met; none when it has
// more. A background, a line colour and a few hundred antialiased label
// pixels usually are all. Pixels are unpremultiplied ARGB32.
struct Palette {
    std::vector<QRgb> colours;
    Bytes rows;
};

std::optional<Palette> PaletteOf(const QImage& image) {
    // Open addressing over 512 entries; an entry holds index + 1, 0 when free.
    std::array<QRgb, 512> keys{};
    std::array<std::uint16_t, 512> entries{};
    std::vector<QRgb> colours;
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) + 1;
    Bytes rows(rowBytes * height, Bytes::Use::WrittenThrough);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* out = rows.data.get() + rowBytes * y;
        *out++ = 0;  // filter: none
        for (int x = 0; x < width;) {
            const QRgb c = in[x];
            std::uint32_t h = (c * 2654435761u) >> 23;
            while (entries[h] != 0 && keys[h] != c) h = (h + 1) & 511;
            if (entries[h] == 0) {
                if (colours.size() == 256) return std::nullopt;
                colours.push_back(c);
                keys[h] = c;
                entries[h] = static_cast<std::uint16_t>(colours.size());
            }
            // Most of a row is runs of one colour: the background, a line, a box.
            int end = x + 1;
            while (end < width && in[end] == c) ++end;
            std::fill(out + x, out + end, static_cast<unsigned char>(entries[h] - 1));
            x = end;
        }
    }
    return Palette{std::move(colours), std::move(rows)};
}

// The rows of a picture of any colours: a filter byte (none), then R, G, B[, A].
Bytes TrueColourRows(const QImage& image, bool alpha) {
    const int width = image.width(), height = image.height();
    const std::size_t channels = alpha ? 4 : 3, rowBytes = channels * width + 1;
    Bytes rows(rowBytes * height, Bytes::Use::WrittenThrough);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* out = rows.data.get() + rowBytes * y;
        *out++ = 0;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<unsigned char>(qRed(in[x]));
            *out++ = static_cast<unsigned char>(qGreen(in[x]));
            *out++ = static_cast<unsigned char>(qBlue(in[x]));
            if (alpha) *out++ = static_cast<unsigned char>(qAlpha(in[x]));
        }
    }
    return rows;
}

// The zlib stream of `rows`; `size` is how much of the result holds it.
Bytes Deflated(const Bytes& rows, int level, std::size_t& size) {
    // The compressor's tables are a few hundred kilobytes, written through
    // once a picture like the rows.
    static std::once_flag allocator;
    std::call_once(allocator, [] { libdeflate_set_memory_allocator(AllocateLarge, std::free); });
    // One compressor of each level per thread, kept: setting up its tables
    // costs what compressing a small picture does.
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, 13> kept;
    auto& compressor = kept.at(static_cast<std::size_t>(level));
    if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
    if (!compressor) throw vcl::Exception("cannot encode the PNG picture");
    Bytes deflated(libdeflate_zlib_compress_bound(compressor.get(), rows.size), Bytes::Use::Room);
    size = libdeflate_zlib_compress(compressor.get(), rows.data.get(), rows.size, deflated.data.get(), deflated.size);
    if (size == 0) throw vcl::Exception("cannot encode the PNG picture");
    return deflated;
}

}  // namespace

QByteArray EncodePng(const QImage& source) {
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) throw vcl::Exception("cannot encode the PNG picture");
    const int width = image.width(), height = image.height();

    std::optional<Palette> palette = PaletteOf(image);
    // A picture drawn without a background stays one with an alpha channel
    // even where every pixel came out opaque.
    if (palette && alpha &&
        std::none_of(palette->colours.begin(), palette->colours.end(), [](QRgb c) { return qAlpha(c) < 255; }))
        palette.reset();
    // Colour type 3: one index a pixel, the colours in PLTE, their alpha in tRNS.
    PngHeader header{width,
                     height,
                     static_cast<unsigned char>(palette ? 3
                                                : alpha ? 6
                                                        : 2),
                     {},
                     alpha,
                     image.dotsPerMeterX(),
                     image.dotsPerMeterY()};
    if (palette) header.palette = palette->colours;
    std::size_t deflatedSize = 0;
    const Bytes deflated =
        palette ? Deflated(palette->rows, kDeflateLevelIndexed, deflatedSize)
                : Deflated(TrueColourRows(image, alpha), alpha ? kDeflateLevelAlpha : kDeflateLevel, deflatedSize);
    return AssemblePng(header, deflated.data.get(), deflatedSize);
}

}  // namespace hasse
