// SPDX-License-Identifier: MIT
#pragma once
// A canvas that writes an SVG file as it draws, straight into one buffer:
// what a run of shapes shares is said once, on the group that holds them (the
// fill they mostly take, the font size), and lines or fills drawn one after
// another in the same colour are one path. The painter canvas's pixel rules
// are kept: fills and outlines cover whole pixels (an outline is a ring of
// them, which every viewer fills exactly, where strokes meet at corners as
// each viewer joins them), and lines run through pixel centres. Text is
// measured on another canvas, so the layout is the PNG's; each label is
// centred on its cell at its measured width.

#include <QByteArray>
#include <functional>
#include <string>

#include "vcl/Graphics.h"

namespace hasse {

class SvgCanvas : public vcl::TCanvas {
public:
    // The font as the measuring canvas draws it, for a size in points: its
    // size in pixels, and its baseline's depth below the top of a text cell.
    struct Face {
        std::function<int(int points)> pixels, ascent;
    };
    // A `width` x `height` file showing `viewBox` ("x y w h") of the drawing,
    // titled `title`, `reserve` bytes set aside for it.
    SvgCanvas(vcl::TCanvas& measure, Face face, int width, int height, const std::string& viewBox,
              const std::string& title, qsizetype reserve = 0);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

    // The whole file; nothing is drawn after it.
    QByteArray Finish();

protected:
    void StateChanged(vcl::TCanvasState which) override;

private:
    // Opens a group for text of this many pixels, or for shapes (0) in any.
    void Group(int fontPixels);
    void ClosePath();
    void CloseGroup();
    // A path of fills in `color`, or of lines (`stroke`), open for more of the same.
    void Path(vcl::TColor color, bool stroke);
    void Box(int X1, int Y1, int X2, int Y2);  // one subpath round the rectangle, clockwise
    void Int(int value);
    void HalfOf(int twice);
    void Decimal(double value);
    void Color(vcl::TColor color);

    vcl::TCanvas& measure_;
    Face face_;
    void Append(const std::string& text) { out_.append(text.data(), static_cast<qsizetype>(text.size())); }
    QByteArray out_;
    int penX_ = 0, penY_ = 0;
    bool groupOpen_ = false;
    vcl::TColor groupFill_ = vcl::clNone;
    int groupFont_ = 0;
    enum class Open { None, Fill, Stroke } path_ = Open::None;
    vcl::TColor pathColor_ = vcl::clNone;
    bool clipped_ = false;
    vcl::TRect clip_;
    int clips_ = 0;
    // Just after a filled box: its colour and the pixels inside its outline,
    // which a cell of that colour would fill again.
    bool afterBox_ = false;
    vcl::TColor boxFill_ = vcl::clNone;
    vcl::TRect boxInside_;
    bool finished_ = false;
};

}  // namespace hasse
