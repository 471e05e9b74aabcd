// SPDX-License-Identifier: MIT
#pragma once
// A large PNG picture painted and encoded a band of rows at a time: what it
// draws is recorded once and replayed on each band, and each band's rows go
// straight into one streaming deflate, so the memory held is a band or two
// whatever the picture's size.

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <vector>

#include "diagram/Picture.h"
#include "formats/Formats.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {

// The bytes of one band's 32-bit pixels: 256 rows of the widest picture.
// Smaller bands save little more, the compressed file being the rest.
inline constexpr std::size_t kBandBytes = std::size_t{16} << 20;

// Whether a picture this large is painted in bands; smaller ones are painted
// whole, which is faster for them.
bool PaintedInBands(int width, int height);

// The PNG file of the picture, decoding to the same pixels and of the same
// colour type as EncodePng(PictureImage(picture)). `goOn`, when given, is
// asked before each band: when it says no the work stops and the result is
// empty. `bandRows` (0: as many as fit in kBandBytes) is for tests. Throws
// std::bad_alloc when a band cannot be had, vcl::Exception when the rows
// cannot be compressed.
QByteArray BandedPngBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace, const BandCheck& goOn = {},
                          int bandRows = 0);

}  // namespace hasse
