// SPDX-License-Identifier: MIT
#include "vcl/MeasureCanvas.h"

#include <utility>

namespace vcl {

// Keeps both measures; TextWidth and TextHeight call them with the text and the canvas's current
// Font.Size.
TMeasureCanvas::TMeasureCanvas(TTextMeasure width, TTextMeasure height)
    : width_(std::move(width)), height_(std::move(height)) {}

TTextMeasure FixedWidthPerChar(int charWidth) {
    // Counts the bytes of the string and ignores the font size, so charWidth 7 and "abc" give 21.
    return [charWidth](const std::string& text, int) { return charWidth * static_cast<int>(text.size()); };
}

TTextMeasure FixedExtent(int extent) {
    return [extent](const std::string&, int) { return extent; };
}

}  // namespace vcl
