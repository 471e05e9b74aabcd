// SPDX-License-Identifier: MIT
#pragma once
// PNG files written for speed: every row unfiltered and one deflate pass,
// since the pictures are large fields of one colour that compress well as they
// are; a picture of at most 256 colours, as most are, as one index a pixel,
// its runs found by zlib's run-length deflate a band of rows at a time.

#include <QByteArray>
#include <QImage>

namespace hasse {

// The image as a PNG with its resolution, decoding to the pixels Qt's writer
// keeps: indexed when it has at most 256 colours (with their alpha when the
// format has an alpha channel and some pixel is not opaque), else 8-bit RGB,
// or RGBA (unpremultiplied) with an alpha channel. Throws vcl::Exception when
// the image cannot be encoded.
QByteArray EncodePng(const QImage& image);

// The zlib stream EncodePng makes of a picture's rows as its IDAT holds them
// (`height` rows, each a filter byte and `width` pixels of PNG colour type
// `colourType`: 2, 3 or 6), by the same compressor with the same settings:
// what compressing alone costs.
QByteArray DeflatePngRows(const unsigned char* rows, int width, int height, int colourType);

}  // namespace hasse
