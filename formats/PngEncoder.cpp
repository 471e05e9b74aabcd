// SPDX-License-Identifier: MIT
#include "formats/PngEncoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A picture's colours and their indices, in the order met. Most pixels are
// the colour of the pixel before or of the one above, and are indexed without
// a look-up; the rest go through a direct-mapped cache of the colours met
// lately, and only a colour new to it through the table of all of them.
class ColourIndex {
public:
    std::vector<QRgb>& Colours() { return colours_; }

    // The index rows of `width` pixels of `in`, `above` the row before (null
    // for the first), its indices at `aboveOut`. False when a 257th colour turns up.
    bool Row(const QRgb* in, const QRgb* above, const unsigned char* aboveOut, unsigned char* out, int width) {
        // The colour of the last pixel and its index, in registers: the rows'
        // bytes may alias anything.
        QRgb last = last_;
        int lastIndex = lastIndex_;
        if (lastIndex < 0 && width > 0) {
            lastIndex = Find(in[0]);
            last = in[0];
        }
        int x = 0;
        // Eight pixels a step: all the colour of the last one, or the same as the row above.
        for (; x + 8 <= width; x += 8) {
            // Counted rather than branched on, which the compiler does in vector compares.
            unsigned same = 0;
            for (int k = 0; k < 8; ++k) same += in[x + k] == last ? 1u : 0u;
            if (same == 8) {
                const std::uint64_t eight = static_cast<std::uint64_t>(lastIndex) * 0x0101010101010101u;
                std::memcpy(out + x, &eight, 8);
                continue;
            }
            if (above != nullptr) {
                unsigned up = 0;
                for (int k = 0; k < 8; ++k) up += in[x + k] == above[x + k] ? 1u : 0u;
                if (up == 8) {
                    std::memcpy(out + x, aboveOut + x, 8);
                    last = in[x + 7];
                    lastIndex = aboveOut[x + 7];
                    continue;
                }
            }
            for (int k = 0; k < 8; ++k) {
                const QRgb c = in[x + k];
                if (c != last) {
                    lastIndex = Lookup(c);
                    if (lastIndex < 0) return false;
                    last = c;
                }
                out[x + k] = static_cast<unsigned char>(lastIndex);
            }
        }
        for (; x < width; ++x) {
            const QRgb c = in[x];
            if (c != last) {
                lastIndex = Lookup(c);
                if (lastIndex < 0) return false;
                last = c;
            }
            out[x] = static_cast<unsigned char>(lastIndex);
        }
        last_ = last;
        lastIndex_ = lastIndex;
        return true;
    }

private:
    // The colour's index through the cache; -1 past 256 colours.
    int Lookup(QRgb c) {
        const std::uint32_t slot = (c * 2654435761u) >> 26;
        if (cacheKeys_[slot] == c && cacheIndex_[slot] != 0) return cacheIndex_[slot] - 1;
        const int index = Find(c);
        if (index < 0) return -1;
        cacheKeys_[slot] = c;
        cacheIndex_[slot] = static_cast<std::uint16_t>(index + 1);
        return index;
    }
    // The colour's index, given it now if new; -1 past 256 colours.
    int Find(QRgb c) {
        // Open addressing over 512 entries; an entry holds index + 1, 0 when free.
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

    std::vector<QRgb> colours_;
    std::array<QRgb, 512> keys_{};
    std::array<std::uint16_t, 512> entries_{};
    // Direct-mapped: index + 1, 0 when free.
    std::array<QRgb, 64> cacheKeys_{};
    std::array<std::uint16_t, 64> cacheIndex_{};
    // The colour of the last pixel indexed and its index, -1 before the first.
    QRgb last_ = 0;
    int lastIndex_ = -1;
};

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
// Rows of pixels or of their indices alike, `stride` of them from one row to
// the next: a colour changes where its index does.
template <typename Pixel>
bool MostlyRuns(const Pixel* first, std::size_t stride, int width, int height) {
    std::size_t changes = 0, pixels = 0;
    for (int y = 0; y < height; y += 8) {
        const Pixel* in = first + stride * static_cast<std::size_t>(y);
        // Eight at a time, counted in 32 bits: loops the compiler turns into
        // vector compares at -O2.
        int x = 1;
        for (; x + 8 <= width; x += 8) {
            std::uint32_t eight = 0;
            for (int k = 0; k < 8; ++k) eight += in[x + k] != in[x + k - 1] ? 1u : 0u;
            changes += eight;
        }
        for (; x < width; ++x) changes += in[x] != in[x - 1] ? 1u : 0u;
        pixels += static_cast<std::size_t>(width);
    }
    return changes * 12 < pixels;
}

// The zlib stream of `rows`; `size` is how much of the result holds it.
Bytes Deflated(const unsigned char* rows, std::size_t bytes, int level, std::size_t& size);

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

// Rows of `rowBytes` compressed a band of `bandRows` at a time into one zlib
// stream (see RunDeflater), the bands handed over in order.
class BandStream {
public:
    BandStream(int height, std::size_t rowBytes)
        : deflater_(Deflater()), bandRows_(static_cast<int>(std::max<std::size_t>(1, kBandBytes / rowBytes))),
          zlib_(Room(deflater_, height, rowBytes, bandRows_), Bytes::Use::Room), height_(height) {
        z_stream& z = deflater_.stream;
        zlib_.data[0] = 0x78;  // deflate, 32 KB window
        zlib_.data[1] = 0x01;  // the fastest level; a multiple of 31 with the byte before
        z.next_out = zlib_.data.get() + 2;
        z.avail_out = static_cast<uInt>(zlib_.size - 6);
        deflater_.band.resize(rowBytes * static_cast<std::size_t>(bandRows_));
    }
    int BandRows() const { return bandRows_; }
    // The buffer a band's rows may be made in.
    unsigned char* Buffer() { return deflater_.band.data(); }
    // The band of rows from `top`, `bytes` of them at `rows`.
    void Band(const unsigned char* rows, std::size_t bytes, int top) {
        z_stream& z = deflater_.stream;
        adler_ = static_cast<std::uint32_t>(libdeflate_adler32(adler_, rows, bytes));
        // Each band is a stream of its own ended by an empty stored block,
        // which leaves the next byte-aligned: together they are one stream.
        if (top > 0) deflateReset(&z);
        z.next_in = const_cast<unsigned char*>(rows);
        z.avail_in = static_cast<uInt>(bytes);
        const bool last = top + bandRows_ >= height_;
        // The room is deflate's bound, so the stream never waits for it: a
        // flush that filled the room may have held output back.
        if (deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0 ||
            z.avail_out == 0)
            throw vcl::Exception("cannot encode the PNG picture");
    }
    // The whole stream, once the last band is in; `size` is how much of it holds it.
    Bytes Finish(std::size_t& size) {
        unsigned char* const out = zlib_.data.get();
        size = static_cast<std::size_t>(deflater_.stream.next_out - out);
        for (const int shift : {24, 16, 8, 0}) out[size++] = static_cast<unsigned char>(adler_ >> shift);
        return std::move(zlib_);
    }

private:
    static RunDeflater& Deflater() {
        thread_local RunDeflater deflater;
        if (!deflater.ready) throw vcl::Exception("cannot encode the PNG picture");
        deflateReset(&deflater.stream);
        return deflater;
    }
    // Two bytes of zlib header ahead, the Adler-32 of the rows after, and
    // each band's worst case with the empty block that ends it.
    static std::size_t Room(RunDeflater& deflater, int height, std::size_t rowBytes, int bandRows) {
        const std::size_t bands = (static_cast<std::size_t>(height) + bandRows - 1) / bandRows;
        const auto bandBytes = static_cast<uLong>(rowBytes * static_cast<std::size_t>(bandRows));
        return bands * (deflateBound(&deflater.stream, bandBytes) + 16) + 6;
    }

    RunDeflater& deflater_;
    int bandRows_;
    Bytes zlib_;
    int height_;
    std::uint32_t adler_ = 1;
};

std::optional<Palette> PaletteOf(const QImage& image) {
    ColourIndex index;
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) + 1;
    const bool runs = MostlyRuns(reinterpret_cast<const QRgb*>(image.constBits()),
                                 static_cast<std::size_t>(image.bytesPerLine()) / 4, width, height);
    std::optional<BandStream> stream;
    std::optional<Bytes> whole;
    if (runs) stream.emplace(height, rowBytes);
    else whole.emplace(rowBytes * static_cast<std::size_t>(height), Bytes::Use::WrittenThrough);
    const int bandRows = runs ? stream->BandRows() : std::max(1, height);
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        unsigned char* const band = runs ? stream->Buffer() : whole->data.get() + rowBytes * top;
        for (int y = top; y < top + rows; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto* above = y > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)) : nullptr;
            unsigned char* row = band + rowBytes * static_cast<std::size_t>(y - top);
            // The row above's indices: in this band, or at the end of the band
            // before (in the band buffer, still there until this band's last row).
            const unsigned char* aboveRow = y == 0 ? nullptr
                                            : y == top && runs
                                                ? band + rowBytes * static_cast<std::size_t>(bandRows - 1)
                                                : row - rowBytes;
            *row = 0;  // filter: none
            if (!index.Row(in, above, aboveRow ? aboveRow + 1 : nullptr, row + 1, width)) return std::nullopt;
        }
        if (runs) stream->Band(band, rowBytes * static_cast<std::size_t>(rows), top);
    }
    std::size_t size = 0;
    Bytes zlib = runs ? stream->Finish(size) : Deflated(whole->data.get(), whole->size, kDeflateLevelIndexed, size);
    return Palette{std::move(index.Colours()), std::move(zlib), size};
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
Bytes Deflated(const unsigned char* rows, std::size_t bytes, int level, std::size_t& size) {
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
    Bytes deflated(libdeflate_zlib_compress_bound(compressor.get(), bytes), Bytes::Use::Room);
    size = libdeflate_zlib_compress(compressor.get(), rows, bytes, deflated.data.get(), deflated.size);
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
    if (palette) return AssemblePng(header, palette->zlib.data.get(), palette->size);
    std::size_t deflatedSize = 0;
    const Bytes rows = TrueColourRows(image, alpha);
    const Bytes deflated =
        Deflated(rows.data.get(), rows.size, alpha ? kDeflateLevelAlpha : kDeflateLevel, deflatedSize);
    return AssemblePng(header, deflated.data.get(), deflatedSize);
}

QByteArray DeflatePngRows(const unsigned char* rows, int width, int height, int colourType) {
    const std::size_t channels = colourType == 3 ? 1 : colourType == 6 ? 4 : 3;
    const std::size_t rowBytes = channels * static_cast<std::size_t>(width) + 1;
    std::size_t size = 0;
    if (colourType == 3 && MostlyRuns(rows + 1, rowBytes, width, height)) {
        BandStream stream(height, rowBytes);
        for (int top = 0; top < height; top += stream.BandRows()) {
            const int count = std::min(stream.BandRows(), height - top);
            stream.Band(rows + rowBytes * static_cast<std::size_t>(top), rowBytes * static_cast<std::size_t>(count),
                        top);
        }
        const Bytes zlib = stream.Finish(size);
        return {reinterpret_cast<const char*>(zlib.data.get()), static_cast<qsizetype>(size)};
    }
    const int level = colourType == 3 ? kDeflateLevelIndexed : colourType == 6 ? kDeflateLevelAlpha : kDeflateLevel;
    const Bytes zlib = Deflated(rows, rowBytes * static_cast<std::size_t>(height), level, size);
    return {reinterpret_cast<const char*>(zlib.data.get()), static_cast<qsizetype>(size)};
}

}  // namespace hasse
