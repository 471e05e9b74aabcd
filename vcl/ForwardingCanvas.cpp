// SPDX-License-Identifier: MIT
#include "vcl/ForwardingCanvas.h"

#include <utility>

namespace vcl {

// Each assignment below calls StateChanged, which returns early while passOn_ is false, so the
// target's own values are not written back to it. Only these four settings exist as properties, so
// these four copies make both canvases agree.
TForwardingCanvas::TForwardingCanvas(TCanvas& target) : target_(&target) {
    // Start from the target's settings so both agree until the drawing changes
    // them; the target has them already, so nothing is passed on.
    Brush.Color = target.Brush.Color;
    Brush.Style = target.Brush.Style;
    Pen.Color = target.Pen.Color;
    Font.Size = target.Font.Size;
    passOn_ = true;
}

// The delegating constructor dereferences `target`, so it must not be null. Moving the unique_ptr
// into owned_ afterwards leaves the object where it was, so target_ still points at it.
TForwardingCanvas::TForwardingCanvas(std::unique_ptr<TCanvas> target) : TForwardingCanvas(*target) {
    owned_ = std::move(target);
}

// Runs after the setting has been assigned, so the value copied is the new one; each case passes
// on just the setting that changed.
void TForwardingCanvas::StateChanged(TCanvasState which) {
    if (!passOn_) return;
    switch (which) {
        case TCanvasState::BrushColor: target_->Brush.Color = Brush.Color; break;
        case TCanvasState::BrushStyle: target_->Brush.Style = Brush.Style; break;
        case TCanvasState::PenColor: target_->Pen.Color = Pen.Color; break;
        case TCanvasState::FontSize: target_->Font.Size = Font.Size; break;
    }
}

void TForwardingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { target_->Rectangle(X1, Y1, X2, Y2); }

// The pen position is recorded before passing on, so PenX and PenY follow every MoveTo and LineTo.
void TForwardingCanvas::MoveTo(int X, int Y) {
    penX_ = X;
    penY_ = Y;
    target_->MoveTo(X, Y);
}

void TForwardingCanvas::LineTo(int X, int Y) {
    penX_ = X;
    penY_ = Y;
    target_->LineTo(X, Y);
    // Cleared only after the target has drawn the line, so a note covers the next line drawn and
    // no more. An override sees LineNoted before it calls this.
    lineNoted_ = false;
}

void TForwardingCanvas::TextOut(int X, int Y, const std::string& Text) { target_->TextOut(X, Y, Text); }
int TForwardingCanvas::TextWidth(const std::string& Text) { return target_->TextWidth(Text); }
int TForwardingCanvas::TextHeight(const std::string& Text) { return target_->TextHeight(Text); }

void TForwardingCanvas::NoteLine(std::int32_t from, std::int32_t to) {
    lineNoted_ = true;
    notedFrom_ = from;
    notedTo_ = to;
    target_->NoteLine(from, to);
}

void TForwardingCanvas::BeginLabel(std::int32_t value, const std::optional<TRect>& box) {
    inLabel_ = true;
    labelValue_ = value;
    labelBox_ = box;
    target_->BeginLabel(value, box);
}

// The label's value and box stay as they were; only InLabel turns false.
void TForwardingCanvas::EndLabel() {
    inLabel_ = false;
    target_->EndLabel();
}

void TForwardingCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) { target_->SetClipRect(X1, Y1, X2, Y2); }
void TForwardingCanvas::ResetClip() { target_->ResetClip(); }

// Measuring, NoteLine, EndLabel and ResetClip pass on unchanged, as they carry no position. With
// dx = 10 and dy = 5, Rectangle(0, 0, 20, 10) reaches the target as (10, 5, 30, 15), and PenX
// keeps the shifted point.
TShiftedCanvas::TShiftedCanvas(TCanvas& target, int dx, int dy) : TForwardingCanvas(target), dx_(dx), dy_(dy) {}

void TShiftedCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    TForwardingCanvas::Rectangle(X1 + dx_, Y1 + dy_, X2 + dx_, Y2 + dy_);
}
void TShiftedCanvas::MoveTo(int X, int Y) { TForwardingCanvas::MoveTo(X + dx_, Y + dy_); }
void TShiftedCanvas::LineTo(int X, int Y) { TForwardingCanvas::LineTo(X + dx_, Y + dy_); }
void TShiftedCanvas::TextOut(int X, int Y, const std::string& Text) {
    TForwardingCanvas::TextOut(X + dx_, Y + dy_, Text);
}
void TShiftedCanvas::BeginLabel(std::int32_t value, const std::optional<TRect>& box) {
    if (!box) return TForwardingCanvas::BeginLabel(value, box);
    TForwardingCanvas::BeginLabel(value, TRect{box->Left + dx_, box->Top + dy_, box->Right + dx_, box->Bottom + dy_});
}
void TShiftedCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    TForwardingCanvas::SetClipRect(X1 + dx_, Y1 + dy_, X2 + dx_, Y2 + dy_);
}

}  // namespace vcl
