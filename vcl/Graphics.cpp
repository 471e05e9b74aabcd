// SPDX-License-Identifier: MIT
#include "vcl/Graphics.h"

#include <cstdio>
#include <utility>

namespace vcl {

// The settings are bound to this canvas, and their starting values are set without calling
// StateChanged.
TCanvas::TCanvas() : Brush{{*this, clWhite}, {*this, bsSolid}}, Pen{{*this, clBlack}}, Font{{*this, 8}} {}

TColor ColorToRGB(TColor color) {
    // A colour whose high byte is not 0xFF is masked to its low 24 bits, so clNone gives 0xFFFFFF
    // here. ColorToHexString therefore checks clNone before calling RgbHex.
    if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0xFF000000u) return color & 0xFFFFFF;
    switch (color & 0xFF) {
        case 0x0F: return RGB(0xF0, 0xF0, 0xF0);  // button face
        default: return clBlack;                  // window text and the rest
    }
}

std::uint32_t RgbHex(TColor color) {
    const auto bgr = static_cast<std::uint32_t>(ColorToRGB(color));
    // Swaps the red and blue bytes: clRed, 0x0000FF, becomes 0xFF0000.
    return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

std::string ColorToHexString(TColor color) {
    if (color == clNone) return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(RgbHex(color)));
    return text;
}

bool NormalizeRect(int& X1, int& Y1, int& X2, int& Y2) {
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    // A zero width or height covers no pixel: (5, 0, 5, 10) gives false.
    return X2 > X1 && Y2 > Y1;
}

}  // namespace vcl
