// SPDX-License-Identifier: MIT
#pragma once
// What the PDF writer cannot be told: a page of W x H pixels at 0.75 pt each
// (the writer rounds the page to whole points, so a side not a multiple of 4
// pixels gains or loses a strip), and the same bytes for the same picture
// (the writer stamps the clock as the creation date, and from Qt 6.8 on as
// the modification date, with a random document id and XMP metadata).

#include <optional>
#include <string>

namespace hasse {

// The PDF with its page box made exactly W x H pixels around the drawing, its
// dates taken from `epoch` (seconds since 1970, UTC) or left out without one,
// and the document id and the metadata left out. The cross-reference table
// follows the bytes that move.
std::string ExactPdfPage(const std::string& pdf, int width, int height, std::optional<long long> epoch);

// SOURCE_DATE_EPOCH when it is set to a whole number of seconds.
std::optional<long long> SourceDateEpoch();

}  // namespace hasse
