// SPDX-License-Identifier: MIT
#pragma once
// PNG files written for speed: every row unfiltered and one libdeflate pass,
// since the pictures are large fields of one colour that compress well as they are.

#include <QByteArray>
#include <QImage>

namespace hasse {

// The image as a PNG with its resolution: 8-bit RGB when the format has no
// alpha channel, 8-bit RGBA (unpremultiplied) when it has one, as Qt writes
// them. Throws vcl::Exception when the image cannot be encoded.
QByteArray EncodePng(const QImage& image);

}  // namespace hasse
