// SPDX-License-Identifier: MIT
#pragma once
// The chunks around a PNG's pixels, shared by the encoder of whole pictures
// and the one of pictures painted in bands.

#include <QByteArray>
#include <QRgb>
#include <cstddef>
#include <vector>

namespace hasse {

struct PngHeader {
    int width = 0, height = 0;
    // 2 (RGB), 3 (indexed: `palette` holds the colours) or 6 (RGBA).
    unsigned char colourType = 2;
    std::vector<QRgb> palette;  // unpremultiplied, their alpha written when `alpha`
    bool alpha = false;
    int dotsPerMeterX = 0, dotsPerMeterY = 0;  // none written unless both are positive
};

// The whole file: signature, IHDR, PLTE and tRNS for an indexed picture,
// pHYs, one IDAT holding the `size` bytes of the zlib stream at `idat`, IEND.
QByteArray AssemblePng(const PngHeader& header, const unsigned char* idat, std::size_t size);

}  // namespace hasse
