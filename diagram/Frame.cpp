// SPDX-License-Identifier: MIT
#include "diagram/Frame.h"

#include <optional>

#include "vcl/SysUtils.h"

namespace hasse {

// A wider level gets a smaller font and margin: 5 members give 20 points and margin 4, while 10
// give 12 and 2.
FontChoice FontForWidestLevel(int M) {
    if (M <= 5) return {20, 4};
    if (M <= 9) return {18, 3};
    if (M <= 11) return {12, 2};
    if (M <= 14) return {10, 2};
    if (M <= 19) return {8, 2};
    return {7, 1};
}

// The brush is set before Rectangle, so the fill is the screen colour while the outline keeps the
// old pen; only after that does the pen become blue.
int DrawDiagramFrame(vcl::TCanvas& canvas, const DivisorLevels& levels, int W, int H, vcl::TColor screenColor) {
    canvas.Brush.Color = screenColor;
    canvas.Brush.Style = vcl::bsSolid;
    canvas.Rectangle(0, 0, W, H);
    canvas.Pen.Color = vcl::clBlue;
    const FontChoice font = FontForWidestLevel(levels.WidestLevel());
    canvas.Font.Size = font.size;
    return font.margin;
}

void DrawNumberLabel(vcl::TCanvas& canvas, std::int32_t value, int cx, int cy, LabelStyle style, int m) {
    const std::string text = vcl::IntToStr(value);
    const int TW = canvas.TextWidth(text);
    const int TH = canvas.TextHeight(text);
    std::optional<vcl::TRect> box;
    // The box adds m beyond the half extents, plus one pixel right and below: TW 20, TH 14, m 2 at
    // (100, 50) give {88, 41, 113, 60}.
    if (style == LabelStyle::Boxed)
        box = vcl::TRect{cx - TW / 2 - m, cy - TH / 2 - m, cx + TW / 2 + m + 1, cy + TH / 2 + m + 1};
    // A plain label passes an empty box, so no rectangle is drawn for it.
    canvas.BeginLabel(value, box);
    if (box) canvas.Rectangle(box->Left, box->Top, box->Right, box->Bottom);
    canvas.TextOut(cx - TW / 2, cy - TH / 2, text);
    canvas.EndLabel();
}

}  // namespace hasse
