// SPDX-License-Identifier: MIT
#pragma once
// The canvas interface every diagram draws through, with the colour values of
// the window layer. Targets draw (the painter canvas on the form's image or
// any Qt paint device, the TikZ canvas, the measuring canvas that draws
// nothing); forwarding canvases (recording, map, highlight) stand between a
// layout and its target.

#include <cstdint>
#include <optional>
#include <string>

namespace vcl {

// 0x00BBGGRR, or a system colour (high byte 0xFF, low byte its index).
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
// No colour: a brush of it paints nothing, so what lies below shows through.
inline constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

// Resolves system colours to plain 0x00BBGGRR values.
TColor ColorToRGB(TColor color);
// The colour as 0xRRGGBB, system colours resolved.
std::uint32_t RgbHex(TColor color);
// Six lower-case hex digits, "rrggbb"; "none" for clNone.
std::string ColorToHexString(TColor color);
// Whether a solid brush of this colour paints anything.
constexpr bool Fills(TColor color) { return color != clNone; }

enum TBrushStyle { bsSolid, bsClear };

// A rectangle as Rectangle takes it: Left..Right-1 by Top..Bottom-1.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// Puts a rectangle given by any two opposite corners the right way round, as every canvas takes it; false when it
// covers no pixel.
bool NormalizeRect(int& X1, int& Y1, int& X2, int& Y2);

class TCanvas;

enum class TCanvasState { BrushColor, BrushStyle, PenColor, FontSize };

// A canvas setting that tells its canvas when it is assigned, so that
// `Canvas.Pen.Color = clBlue` reaches the device and the trace alike.
template <typename T, TCanvasState Which>
class TCanvasProperty {
public:
    TCanvasProperty(TCanvas& owner, T initial) : owner_(owner), value_(initial) {}
    TCanvasProperty(const TCanvasProperty&) = delete;
    TCanvasProperty& operator=(const TCanvasProperty& other) {
        *this = static_cast<T>(other);
        return *this;
    }
    TCanvasProperty& operator=(T value);
    operator T() const { return value_; }

private:
    TCanvas& owner_;
    T value_;
};

class TCanvas {
public:
    struct TBrush {
        TCanvasProperty<TColor, TCanvasState::BrushColor> Color;
        TCanvasProperty<TBrushStyle, TCanvasState::BrushStyle> Style;
    };
    struct TPen {
        TCanvasProperty<TColor, TCanvasState::PenColor> Color;
    };
    struct TFont {
        // Points, at 96 pixels per inch on every device.
        TCanvasProperty<int, TCanvasState::FontSize> Size;
    };

    // A new canvas has a white solid brush, a black one-pixel pen and the
    // form's 8-point font, as a window's canvas starts out.
    TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas() = default;

    TBrush Brush;
    TPen Pen;
    TFont Font;

    // Fills X1..X2-1 by Y1..Y2-1 with the brush and outlines that area with the
    // pen (outline on X1, X2 - 1, Y1 and Y2 - 1).
    virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
    virtual void MoveTo(int X, int Y) = 0;
    // A one-pixel line in the pen from the current point; the point moves there.
    virtual void LineTo(int X, int Y) = 0;
    // The text cell, TextWidth x TextHeight from (X, Y), is painted in the brush
    // colour behind the text when the brush is solid.
    virtual void TextOut(int X, int Y, const std::string& Text) = 0;
    virtual int TextWidth(const std::string& Text) = 0;
    // The font's full height, ascent plus descent.
    virtual int TextHeight(const std::string& Text) = 0;

    // Not drawing: the next line drawn runs from the item labelled `from` (its
    // MoveTo end) to the one labelled `to`. Canvases that keep a map of the
    // picture use it; the others ignore it.
    virtual void NoteLine(std::int32_t /*from*/, std::int32_t /*to*/) {}
    // Not drawing: the label of `value` is drawn from here to EndLabel, its
    // box first when it has one (`box`: a layout draws it with Rectangle),
    // then its TextOut. The box is the one given here: a canvas that fills a
    // label's cell in parts draws those rectangles inside the label too.
    // Canvases that keep a map of the picture, or light labels, use the two;
    // the others ignore them.
    virtual void BeginLabel(std::int32_t /*value*/, const std::optional<TRect>& /*box*/) {}
    virtual void EndLabel() {}
    // Drawing reaches only X1..X2-1 by Y1..Y2-1 until ResetClip. A canvas that
    // cannot clip ignores both.
    virtual void SetClipRect(int /*X1*/, int /*Y1*/, int /*X2*/, int /*Y2*/) {}
    virtual void ResetClip() {}

protected:
    template <typename, TCanvasState>
    friend class TCanvasProperty;
    // Called after a setting has been assigned; the new value is already in place.
    virtual void StateChanged(TCanvasState /*which*/) {}
};

template <typename T, TCanvasState Which>
TCanvasProperty<T, Which>& TCanvasProperty<T, Which>::operator=(T value) {
    value_ = value;
    owner_.StateChanged(Which);
    return *this;
}

}  // namespace vcl
