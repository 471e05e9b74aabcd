// SPDX-License-Identifier: MIT
#include "render/PngEncoder.h"

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// Level 4 keeps the files within a few percent of zlib's default with
// adaptive filters, at a quarter of its time or less; transparent pictures,
// four bytes a pixel, need level 6 for that.
constexpr int kDeflateLevel = 4, kDeflateLevelAlpha = 6;

// Big-endian, as PNG stores every length, size and CRC.
void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(value >> shift));
}

// Writes one chunk: length of the data alone, the four type letters, the data, then a CRC-32 over
// type and data but not the length. An empty IEND chunk thus takes 12 bytes.
void PutChunk(std::vector<unsigned char>& out, const char type[5], const unsigned char* data, std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    // Start marks where the type begins, so the CRC covers exactly size + 4 bytes.
    PutU32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + start, size + 4)));
}

// Lets the compressor live in a unique_ptr, so every throw below frees it.
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

// Converts to a 32-bit format, copies each row into PNG byte order behind a filter byte of 0,
// compresses all rows in one libdeflate call, and assembles IHDR, an optional pHYs, one IDAT and
// IEND behind the PNG signature.
QByteArray EncodePng(const QImage& source) {
    const bool alpha = source.hasAlphaChannel();
    // ARGB32 is the unpremultiplied format, so qRed and the rest below read straight colour
    // values; RGB32 keeps one 32-bit word a pixel so both branches read rows alike.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) throw vcl::Exception("cannot encode the PNG picture");
    const int width = image.width(), height = image.height();
    // One filter byte starts each row: 617 RGB pixels take 3 * 617 + 1 = 1852 bytes.
    const std::size_t channels = alpha ? 4 : 3, rowBytes = channels * width + 1;

    // The rows as PNG wants them: a filter byte (none), then R, G, B[, A].
    std::vector<unsigned char> raw(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* out = raw.data() + rowBytes * y;
        *out++ = 0;
        if (alpha) {
            for (int x = 0; x < width; ++x) {
                *out++ = static_cast<unsigned char>(qRed(in[x]));
                *out++ = static_cast<unsigned char>(qGreen(in[x]));
                *out++ = static_cast<unsigned char>(qBlue(in[x]));
                *out++ = static_cast<unsigned char>(qAlpha(in[x]));
            }
        } else {
            for (int x = 0; x < width; ++x) {
                *out++ = static_cast<unsigned char>(qRed(in[x]));
                *out++ = static_cast<unsigned char>(qGreen(in[x]));
                *out++ = static_cast<unsigned char>(qBlue(in[x]));
            }
        }
    }

    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(alpha ? kDeflateLevelAlpha : kDeflateLevel));
    if (!compressor) throw vcl::Exception("cannot encode the PNG picture");
    // IDAT must hold a zlib stream, hence zlib_compress here where DeflatedBase64 uses raw
    // deflate.
    std::vector<unsigned char> deflated(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const std::size_t deflatedSize =
        libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), deflated.data(), deflated.size());
    // libdeflate returns 0 when the output does not fit the buffer, which the bound-sized buffer
    // should rule out.
    if (deflatedSize == 0) throw vcl::Exception("cannot encode the PNG picture");

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(png.size() + deflatedSize + 64);
    std::vector<unsigned char> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    // 8 bits a sample; colour type 6 (RGBA) or 2 (RGB); deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0});
    PutChunk(png, "IHDR", header.data(), header.size());
    // pHYs is written only when both resolutions are positive; otherwise the file carries no
    // resolution.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::vector<unsigned char> phys;
        PutU32(phys, static_cast<std::uint32_t>(image.dotsPerMeterX()));
        PutU32(phys, static_cast<std::uint32_t>(image.dotsPerMeterY()));
        phys.push_back(1);  // per metre
        PutChunk(png, "pHYs", phys.data(), phys.size());
    }
    // Only the deflatedSize bytes are used, not the bound-sized buffer's whole length.
    PutChunk(png, "IDAT", deflated.data(), deflatedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

}  // namespace hasse
