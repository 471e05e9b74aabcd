// SPDX-License-Identifier: MIT
#include "vcl/RecordingCanvas.h"

#include <memory>
#include <ostream>
#include <utility>

namespace vcl {

// Builds a line from the kind's name and the first count values of a to d, each after a space:
// MoveTo with a 10 and b 20 gives "MoveTo 10 20".
std::string FormatCanvasOp(const TCanvasOp& op) {
    auto ints = [&op](const char* name, int count) {
        std::string line = name;
        const int values[] = {op.a, op.b, op.c, op.d};
        for (int i = 0; i < count; ++i) line += ' ' + std::to_string(values[i]);
        return line;
    };
    switch (op.kind) {
        case TCanvasOp::BrushColor: return "Brush.Color " + ColorToHexString(op.a);
        // Any style other than bsSolid is written as bsClear.
        case TCanvasOp::BrushStyle: return std::string("Brush.Style ") + (op.a == bsSolid ? "bsSolid" : "bsClear");
        case TCanvasOp::PenColor: return "Pen.Color " + ColorToHexString(op.a);
        case TCanvasOp::FontSize: return ints("Font.Size", 1);
        case TCanvasOp::Rectangle: return ints("Rectangle", 4);
        case TCanvasOp::MoveTo: return ints("MoveTo", 2);
        case TCanvasOp::LineTo: return ints("LineTo", 2);
        // The text follows the four numbers after one space; it is not quoted, so a text holding
        // spaces or line breaks makes the line ambiguous to read back.
        case TCanvasOp::TextOut: return ints("TextOut", 4) + ' ' + op.text;
        // Written under the name of the call, SetClipRect, not the kind ClipRect.
        case TCanvasOp::ClipRect: return ints("SetClipRect", 4);
        case TCanvasOp::ResetClip: return "ResetClip";
    }
    // Reached only for a kind value outside the enum; the line is then empty.
    return {};
}

void PrintTo(const TCanvasOp& op, std::ostream* os) { *os << FormatCanvasOp(op); }

void WriteTrace(std::ostream& out, const std::vector<TCanvasOp>& ops) {
    for (const auto& op : ops) out << FormatCanvasOp(op) << '\n';
}

// The target is a TMeasureCanvas, so nothing is drawn and text is measured only by the two
// functions.
TRecordingCanvas::TRecordingCanvas(TTextMeasure width, TTextMeasure height)
    : TForwardingCanvas(std::make_unique<TMeasureCanvas>(std::move(width), std::move(height))) {}

TRecordingCanvas::TRecordingCanvas(TCanvas& target) : TForwardingCanvas(target) {}

// The new value is recorded before the state is passed on, so it precedes the drawing it affects
// in the trace; any other state is passed on without a record.
void TRecordingCanvas::StateChanged(TCanvasState which) {
    switch (which) {
        case TCanvasState::BrushColor: ops_.push_back({TCanvasOp::BrushColor, Brush.Color}); break;
        case TCanvasState::BrushStyle: ops_.push_back({TCanvasOp::BrushStyle, Brush.Style}); break;
        case TCanvasState::PenColor: ops_.push_back({TCanvasOp::PenColor, Pen.Color}); break;
        case TCanvasState::FontSize: ops_.push_back({TCanvasOp::FontSize, Font.Size}); break;
    }
    TForwardingCanvas::StateChanged(which);
}

void TRecordingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // Each operation is recorded before it is forwarded, so it appears in the trace whatever the
    // target then does with it.
    ops_.push_back({TCanvasOp::Rectangle, X1, Y1, X2, Y2});
    TForwardingCanvas::Rectangle(X1, Y1, X2, Y2);
}

void TRecordingCanvas::MoveTo(int X, int Y) {
    ops_.push_back({TCanvasOp::MoveTo, X, Y});
    TForwardingCanvas::MoveTo(X, Y);
}

void TRecordingCanvas::LineTo(int X, int Y) {
    ops_.push_back({TCanvasOp::LineTo, X, Y});
    TForwardingCanvas::LineTo(X, Y);
}

void TRecordingCanvas::TextOut(int X, int Y, const std::string& Text) {
    // Width and height are measured through this canvas at the current font size before the text
    // is passed on, so the trace holds the extent the target reports.
    ops_.push_back({TCanvasOp::TextOut, X, Y, TextWidth(Text), TextHeight(Text), Text});
    TForwardingCanvas::TextOut(X, Y, Text);
}

void TRecordingCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    ops_.push_back({TCanvasOp::ClipRect, X1, Y1, X2, Y2});
    TForwardingCanvas::SetClipRect(X1, Y1, X2, Y2);
}

void TRecordingCanvas::ResetClip() {
    ops_.push_back({TCanvasOp::ResetClip});
    TForwardingCanvas::ResetClip();
}

}  // namespace vcl
