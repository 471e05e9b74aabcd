// SPDX-License-Identifier: MIT
#pragma once
// The lit picture: a second pass through the same layout, through a canvas
// that changes the colours of the labels and lines the highlight lights.

#include <cstdint>
#include <string>

#include "diagram/Highlight.h"
#include "diagram/Picture.h"
#include "vcl/ForwardingCanvas.h"

namespace hasse {

// Passes a drawing on to `target`, with the labels and lines that the
// highlight lights in its colours. A line that is lit only in part is drawn as
// it is, then drawn again in the lit colour clipped to the lit part. Labels
// are known by their notes: between a label's NoteLabel and its TextOut a
// layout draws only the label's box.
class HighlightCanvas : public vcl::TForwardingCanvas {
public:
    HighlightCanvas(vcl::TCanvas& target, const Highlight& highlight, HighlightColors colors);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    void NoteLine(std::int32_t from, std::int32_t to) override;
    void NoteLabel(std::int32_t value) override;

private:
    vcl::TColor ColorOf(LitRole role) const;

    Highlight highlight_;
    HighlightColors colors_;
    bool linePending_ = false;
    std::int32_t lineFrom_ = 0, lineTo_ = 0;
    // The lit label between its note and its text; its box is held back until
    // the text shows where the label's colour goes.
    LitRole labelRole_ = LitRole::None;
    std::int32_t labelValue_ = 0;
    bool boxed_ = false;
    int box_[4] = {0, 0, 0, 0};
};

// A whole press: the plain display when nothing is chosen, else the same
// layout through the highlight canvas.
void DrawHighlightedDisplay(vcl::TCanvas& canvas, const Picture& picture);

}  // namespace hasse
