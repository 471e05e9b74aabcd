// SPDX-License-Identifier: MIT
#pragma once
// A canvas that writes TikZ: a picture to paste into a LaTeX document, or a
// whole document that compiles on its own with pdflatex. One pixel is 0.75 bp
// (96 pixels per inch) and y points up, as TikZ has it; the pixel rules of
// the painter canvas are kept, so lines run through pixel centres and fills
// cover whole pixels. Text is measured on another canvas, so the layout is
// the one the PNG has; labels are nodes in the document's sans-serif face.

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "vcl/Graphics.h"

namespace hasse {

class TikzCanvas : public vcl::TCanvas {
public:
    // A W x H picture. `measure` measures text; `ascent` gives, for a font
    // size, the baseline's depth below the top of a text cell.
    TikzCanvas(vcl::TCanvas& measure, std::function<int(int fontSize)> ascent, int width, int height);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    // A scope clipped to the rectangle, until ResetClip.
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

    // The tikzpicture environment, colours defined inside it.
    std::string Picture() const;
    // A document of the picture's size holding only the picture.
    std::string Document() const;

protected:
    void StateChanged(vcl::TCanvasState which) override;

private:
    std::string ColorName(vcl::TColor color);
    std::string Flip(int y) const;  // a pixel edge, y turned up
    void Fill(int X1, int Y1, int X2, int Y2, vcl::TColor color);

    vcl::TCanvas& measure_;
    std::function<int(int)> ascent_;
    int width_, height_;
    int penX_ = 0, penY_ = 0;
    int labelFontSize_ = 0;  // the size the label style was last set to; 0 before any
    bool clipped_ = false;
    std::map<vcl::TColor, std::string> colors_;
    std::ostringstream body_;
};

}  // namespace hasse
