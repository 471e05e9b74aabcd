// SPDX-License-Identifier: MIT
#include "formats/PngEncoder.h"

#include <libdeflate.h>
#include <zlib.h>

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
#include "vcl/QtCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// Level 4 keeps the files within a few percent of zlib's default with
// adaptive filters, at a quarter of its time or less; transparent pictures,
// four bytes a pixel, need level 6 for that.
constexpr int kDeflateLevel = 4, kDeflateLevelAlpha = 6;
// Indexed pictures mostly of runs go to zlib's run-length deflate (see
// RunDeflater); busy ones are a quarter or a third of the bytes of true
// colour, and measured on the batch of 6000 pictures (Debian 12's libdeflate
// 1.14) level 4 was no faster than 1: the fastest level it is.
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

// How far the run of `c` that starts at `x` goes: eight pixels a step while
// they all match, which the compiler does in two vector compares.
int RunEnd(const QRgb* in, int x, int width, QRgb c) {
    while (x + 8 <= width) {
        unsigned same = 0;
        for (int k = 0; k < 8; ++k) same += in[x + k] == c ? 1u : 0u;
        if (same != 8) break;
        x += 8;
    }
    while (x < width && in[x] == c) ++x;
    return x;
}

// The rows compressed as one band: less than zlib's two windows (64 KB less
// its look-ahead), so that it never slides its window and match tables down,
// which for a picture takes as long as finding its runs.
constexpr std::size_t kBandBytes = (std::size_t{64} << 10) - 512;

// One raw deflate stream per thread, kept and reset for each picture: its
// window and buffers are half a megabyte, set up once.
struct RunDeflater {
    RunDeflater() {
        // Distance-one matches only: these rows are mostly runs of one index,
        // which this finds at a third of libdeflate's fastest level's cost per
        // byte (that hashes every byte of a run), and in files no larger.
        ready = deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
    }
    ~RunDeflater() {
        if (ready) deflateEnd(&stream);
    }
    RunDeflater(const RunDeflater&) = delete;
    RunDeflater& operator=(const RunDeflater&) = delete;
    z_stream stream{};
    bool ready = false;
    std::vector<unsigned char> band;  // the rows handed to the stream next
};

// Whether a picture is mostly long runs of one colour, from the colour
// changes along every eighth row: the batch's pictures change colour once in
// twenty pixels or less, a poster of labels once in five or six, and there
// libdeflate's matches make files a tenth to a third smaller than runs do.
bool MostlyRuns(const QImage& image) {
    std::size_t changes = 0, pixels = 0;
    const int width = image.width();
    for (int y = 0; y < image.height(); y += 8) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 1; x < width; ++x) changes += in[x] != in[x - 1] ? 1u : 0u;
        pixels += static_cast<std::size_t>(width);
    }
    return changes * 12 < pixels;
}

// The zlib stream of `rows`; `size` is how much of the result holds it.
Bytes Deflated(const Bytes& rows, int level, std::size_t& size);

// A picture of at most 256 colours as PNG's zlib stream of its rows, one index
// a pixel after each row's filter byte (none), with its colours in the order
// met; none when it has more. A background, a line colour and a few hundred
// antialiased label pixels usually are all. A picture mostly of runs has its
// rows made and compressed a band at a time, so they never take a picture's
// room and stay in the cache between the two, and each band gets Huffman
// codes of its own; a busy one is made whole and goes to libdeflate. Pixels
// are unpremultiplied ARGB32.
struct Palette {
    std::vector<QRgb> colours;
    Bytes zlib;
    std::size_t size = 0;  // of the zlib stream at the start of `zlib`
};

std::optional<Palette> PaletteOf(const QImage& image) {
    thread_local RunDeflater deflater;
    // Open addressing over 512 entries; an entry holds index + 1, 0 when free.
    std::array<QRgb, 512> keys{};
    std::array<std::uint16_t, 512> entries{};
    std::vector<QRgb> colours;
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) + 1;
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandBytes / rowBytes));
    const std::size_t bands = (static_cast<std::size_t>(height) + bandRows - 1) / bandRows;
    const std::size_t bandBytes = rowBytes * static_cast<std::size_t>(bandRows);
    const bool runs = MostlyRuns(image);
    if (runs && !deflater.ready) throw vcl::Exception("cannot encode the PNG picture");
    z_stream& z = deflater.stream;
    // Two bytes of zlib header ahead, the Adler-32 of the rows after, and
    // each band's worst case with the empty block that ends it.
    std::optional<Bytes> zlib, whole;
    if (runs) {
        deflateReset(&z);
        deflater.band.resize(bandBytes);
        zlib.emplace(bands * (deflateBound(&z, static_cast<uLong>(bandBytes)) + 16) + 6, Bytes::Use::Room);
        zlib->data[0] = 0x78;  // deflate, 32 KB window
        zlib->data[1] = 0x01;  // the fastest level; a multiple of 31 with the byte before
        z.next_out = zlib->data.get() + 2;
        z.avail_out = static_cast<uInt>(zlib->size - 6);
    } else {
        whole.emplace(rowBytes * static_cast<std::size_t>(height), Bytes::Use::WrittenThrough);
    }
    std::uint32_t adler = 1;
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        unsigned char* const band = runs ? deflater.band.data() : whole->data.get() + rowBytes * top;
        for (int y = top; y < top + rows; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            unsigned char* row = band + rowBytes * static_cast<std::size_t>(y - top);
            *row++ = 0;  // filter: none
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
                const int end = RunEnd(in, x + 1, width, c);
                std::fill(row + x, row + end, static_cast<unsigned char>(entries[h] - 1));
                x = end;
            }
        }
        if (!runs) continue;
        const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
        adler = static_cast<std::uint32_t>(libdeflate_adler32(adler, band, bytes));
        // Each band is a stream of its own ended by an empty stored block,
        // which leaves the next byte-aligned: together they are one stream.
        if (top > 0) deflateReset(&z);
        z.next_in = band;
        z.avail_in = static_cast<uInt>(bytes);
        const bool last = top + rows == height;
        // The room is deflate's bound, so the stream never waits for it: a
        // flush that filled the room may have held output back.
        if (deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0 ||
            z.avail_out == 0)
            throw vcl::Exception("cannot encode the PNG picture");
    }
    if (!runs) {
        std::size_t size = 0;
        Bytes deflated = Deflated(*whole, kDeflateLevelIndexed, size);
        return Palette{std::move(colours), std::move(deflated), size};
    }
    unsigned char* const out = zlib->data.get();
    std::size_t size = static_cast<std::size_t>(z.next_out - out);
    for (const int shift : {24, 16, 8, 0}) out[size++] = static_cast<unsigned char>(adler >> shift);
    return Palette{std::move(colours), std::move(*zlib), size};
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
    const QImage image = vcl::ConvertedHere(source, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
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
        palette ? std::move(palette->zlib)
                : Deflated(TrueColourRows(image, alpha), alpha ? kDeflateLevelAlpha : kDeflateLevel, deflatedSize);
    if (palette) deflatedSize = palette->size;
    return AssemblePng(header, deflated.data.get(), deflatedSize);
}

}  // namespace hasse
