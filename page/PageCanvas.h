// SPDX-License-Identifier: MIT
#pragma once
// A canvas that writes the picture as SVG for a web page, together with what
// the page's viewer needs to know of it: which group is which label and which
// divisors each line joins, read from the drawing as it happens (the
// canvas's BeginLabel and NoteLine), so the page cannot disagree with the
// picture. Pixel rules are the painter canvas's: lines run through pixel
// centres, fills cover whole pixels. No Qt, so the browser build uses it too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Graphics.h"

namespace hasse {

// The text with &, <, > and " written as XML entities.
std::string XmlEscaped(const std::string& text);

class PageCanvas : public vcl::TCanvas {
public:
    // A W x H picture; `measure` measures text, `ascent` gives the baseline's
    // depth below the top of a text cell for a font size.
    PageCanvas(vcl::TCanvas& measure, std::function<int(int fontSize)> ascent, int width, int height);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    void NoteLine(std::int32_t from, std::int32_t to) override;
    void BeginLabel(std::int32_t value, const std::optional<vcl::TRect>& box) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

    // The <svg> element, ready to place in a page.
    std::string Svg();
    // The divisors labelled, in drawing order.
    const std::vector<std::int32_t>& Labels() const { return labels_; }
    // The drawing as pieces the viewer can show a part of, a JSON object
    // {"w","h","extent":[x1,y1,x2,y2],"items":[...]} in drawing order:
    //   [0, value, x1, y1, x2, y2, markup]   a label: its group and hit box
    //   [1, group, stroke, x1, y1, x2, y2, [divisors]]   a line, in SVG units
    //   [2, x1, y1, x2, y2, markup]          anything else drawn
    // Boxes are in pixels, the extent is what everything drawn covers.
    // Without `divisors` a line's list is left out (0): the same drawing at
    // another size, with the same Shape(), has it.
    std::string LayoutJson(bool divisors = true);
    // What is drawn, in order, without where: items' kinds, labels, lines' divisors.
    const std::string& Shape() const { return shape_; }

protected:
    void StateChanged(vcl::TCanvasState which) override;

private:
    void CloseRun();
    void Cover(int X1, int Y1, int X2, int Y2);
    void AddItem(int X1, int Y1, int X2, int Y2, std::size_t start);
    // The brush and pen are those of the moment the rectangle was drawn.
    std::string RectElement(int X1, int Y1, int X2, int Y2, bool outline, vcl::TColor brush, vcl::TBrushStyle style,
                            vcl::TColor pen) const;

    vcl::TCanvas& measure_;
    std::function<int(int)> ascent_;
    int width_, height_;
    int penX_ = 0, penY_ = 0;
    // Between a label's BeginLabel and its TextOut; boxed once its box is drawn.
    bool labelOpen_ = false, boxed_ = false;
    vcl::TColor boxBrush_ = 0;
    vcl::TBrushStyle boxStyle_ = vcl::bsSolid;
    bool notePending_ = false;
    std::int32_t noteFrom_ = 0, noteTo_ = 0;
    // Lines drawn one after another share a group, so the viewer can light
    // them in place, above what is drawn before them and below what follows.
    bool runOpen_ = false, pathOpen_ = false;
    vcl::TColor pathPen_ = 0;
    int run_ = -1;
    int clips_ = 0;
    bool clipped_ = false;
    std::string body_;
    std::vector<std::int32_t> labels_;
    // The layout's items, and where the open label's markup starts in body_
    // with the box it covers.
    std::string items_, shape_;
    std::vector<std::size_t> chainAt_;  // where each line's divisor list starts in items_
    std::size_t labelStart_ = 0;
    int lx1_ = 0, ly1_ = 0, lx2_ = 0, ly2_ = 0;
    bool covered_ = false;
    int ex1_ = 0, ey1_ = 0, ex2_ = 0, ey2_ = 0;
};

}  // namespace hasse
