// SPDX-License-Identifier: MIT
#pragma once
// A canvas that keeps every operation in the order drawn, for tests and for
// the renderer's trace. It passes each operation on to another canvas, which
// also measures the text: a device's, or one that only measures.

#include <iosfwd>
#include <string>
#include <vector>

#include "vcl/ForwardingCanvas.h"
#include "vcl/MeasureCanvas.h"

namespace vcl {

struct TCanvasOp {
    enum Kind { BrushColor, BrushStyle, PenColor, FontSize, Rectangle, MoveTo, LineTo, TextOut, ClipRect, ResetClip };
    Kind kind;
    // Rectangle, ClipRect: x1 y1 x2 y2; MoveTo/LineTo: x y; TextOut: x y w h;
    // settings: the value in a.
    int a = 0, b = 0, c = 0, d = 0;
    std::string text;

    bool operator==(const TCanvasOp&) const = default;
};

// One line of the trace: "Rectangle 0 0 617 639", "TextOut 298 92 21 29 210", ...
std::string FormatCanvasOp(const TCanvasOp& op);
// The whole trace, one formatted operation a line.
void WriteTrace(std::ostream& out, const std::vector<TCanvasOp>& ops);
void PrintTo(const TCanvasOp& op, std::ostream* os);  // for test failure messages

// Notes (NoteLine, BeginLabel, EndLabel) are passed on but not recorded, so traces show
// only what is drawn.
class TRecordingCanvas : public TForwardingCanvas {
public:
    // Records only; text measures width by `width` and height by `height`.
    TRecordingCanvas(TTextMeasure width, TTextMeasure height);
    // Records and passes everything on to `target`, which measures the text.
    explicit TRecordingCanvas(TCanvas& target);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

    const std::vector<TCanvasOp>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }

protected:
    void StateChanged(TCanvasState which) override;

private:
    std::vector<TCanvasOp> ops_;
};

}  // namespace vcl
