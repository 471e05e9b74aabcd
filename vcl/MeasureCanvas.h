// SPDX-License-Identifier: MIT
#pragma once
// A canvas that draws nothing and measures text by two functions, for
// recordings and maps made without a device.

#include <functional>
#include <string>

#include "vcl/Graphics.h"

namespace vcl {

// Text extents for a canvas that has no font of its own.
using TTextMeasure = std::function<int(const std::string& text, int fontSize)>;

class TMeasureCanvas : public TCanvas {
public:
    // Text measures width by `width` and height by `height`, at the canvas's font size.
    TMeasureCanvas(TTextMeasure width, TTextMeasure height);

    void Rectangle(int, int, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void TextOut(int, int, const std::string&) override {}
    int TextWidth(const std::string& Text) override { return width_(Text, Font.Size); }
    int TextHeight(const std::string& Text) override { return height_(Text, Font.Size); }

private:
    TTextMeasure width_, height_;
};

// Every character `charWidth` wide and every text `height` high, whatever the font.
TTextMeasure FixedWidthPerChar(int charWidth);
TTextMeasure FixedExtent(int extent);

}  // namespace vcl
