// SPDX-License-Identifier: MIT
#pragma once
// The lit picture: a second pass through the same layout, through a canvas
// that changes the colours of the labels and lines the highlight lights.

#include <cstdint>
#include <optional>
#include <string>

#include "diagram/Highlight.h"
#include "diagram/Picture.h"
#include "vcl/ForwardingCanvas.h"

namespace hasse {

// Passes a drawing on to `target`, with the labels and lines that the
// highlight lights in its colours. A line that is lit only in part is drawn as
// it is, then drawn again in the lit colour clipped to the lit part. A lit
// label (between its BeginLabel and EndLabel) is drawn at its text: its box,
// from the note, and its text in its colours.
class HighlightCanvas : public vcl::TForwardingCanvas {
public:
    HighlightCanvas(vcl::TCanvas& target, const Highlight& highlight, HighlightColors colors);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    void BeginLabel(std::int32_t value, const std::optional<vcl::TRect>& box) override;

private:
    vcl::TColor ColorOf(LitRole role) const;

    Highlight highlight_;
    HighlightColors colors_;
    LitRole labelRole_ = LitRole::None;  // of the label being drawn
};

// A whole press: the plain display when nothing is chosen, else the same
// layout through the highlight canvas.
void DrawHighlightedDisplay(vcl::TCanvas& canvas, const Picture& picture);

}  // namespace hasse
