// SPDX-License-Identifier: MIT
#include "formats/PngChunks.h"

#include <libdeflate.h>

#include <cstdint>

namespace hasse {
namespace {

// Big-endian, as PNG stores its integers: 0x01020304 goes out as 01 02 03 04.
void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutU32(QByteArray& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// A chunk is its length, four type bytes, the data and a CRC-32 over the type and data only, so
// the CRC starts at `start`, after the length.
void PutChunk(QByteArray& out, const char type[5], const unsigned char* data, std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    if (size > 0) out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The pointer is taken only after both appends, because an append may reallocate the array.
    const auto* typed = reinterpret_cast<const unsigned char*>(out.constData() + start);
    PutU32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, typed, size + 4)));
}

}  // namespace

QByteArray AssemblePng(const PngHeader& header, const unsigned char* idat, std::size_t size) {
    std::vector<unsigned char> plte, trns;
    if (header.colourType == 3) {
        for (const QRgb c : header.palette) {
            plte.insert(plte.end(), {static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                                     static_cast<unsigned char>(qBlue(c))});
            // Without `alpha` every entry is 255, so the loop below empties tRNS and no tRNS chunk
            // is written.
            trns.push_back(static_cast<unsigned char>(header.alpha ? qAlpha(c) : 255));
        }
        // tRNS may stop after the last colour that is not opaque.
        while (!trns.empty() && trns.back() == 255) trns.pop_back();
    }
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    // The extra 96 bytes cover the chunk framing: IHDR 25, pHYs 21, IEND 12, and 12 each around
    // IDAT, PLTE and tRNS make 94.
    png.reserve(png.size() + static_cast<qsizetype>(size + plte.size() + trns.size()) + 96);
    std::vector<unsigned char> ihdr;
    PutU32(ihdr, static_cast<std::uint32_t>(header.width));
    PutU32(ihdr, static_cast<std::uint32_t>(header.height));
    // 8 bits a sample or an index; deflate, adaptive filtering, no interlace.
    ihdr.insert(ihdr.end(), {8, header.colourType, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr.data(), ihdr.size());
    if (!plte.empty()) PutChunk(png, "PLTE", plte.data(), plte.size());
    if (!trns.empty()) PutChunk(png, "tRNS", trns.data(), trns.size());
    if (header.dotsPerMeterX > 0 && header.dotsPerMeterY > 0) {
        std::vector<unsigned char> phys;
        PutU32(phys, static_cast<std::uint32_t>(header.dotsPerMeterX));
        PutU32(phys, static_cast<std::uint32_t>(header.dotsPerMeterY));
        phys.push_back(1);  // per metre
        PutChunk(png, "pHYs", phys.data(), phys.size());
    }
    // The whole zlib stream goes into this one IDAT chunk.
    PutChunk(png, "IDAT", idat, size);
    // IEND has no data, so the null pointer is never read: the append is skipped at size 0 and the
    // CRC covers the type alone.
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace hasse
