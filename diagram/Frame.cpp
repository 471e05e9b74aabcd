#include "diagram/Frame.h"

#include "vcl/SysUtils.h"

namespace hasse {

FontChoice FontForWidestLevel(int M) {
    if (M <= 5) return {20, 4};
    if (M <= 9) return {18, 3};
    if (M <= 11) return {12, 2};
    if (M <= 14) return {10, 2};
    if (M <= 19) return {8, 2};
    return {7, 1};
}

int DrawDiagramFrame(vcl::TCanvas& canvas, const DivisorLevels& levels, int W, int H, vcl::TColor screenColor) {
    canvas.Brush.Color = screenColor;
    canvas.Brush.Style = vcl::bsSolid;
    canvas.Rectangle(0, 0, W, H);
    canvas.Pen.Color = vcl::clBlue;
    const FontChoice font = FontForWidestLevel(levels.WidestLevel());
    canvas.Font.Size = font.size;
    return font.margin;
}

void DrawNumberLabel(vcl::TCanvas& canvas, std::int32_t value, int cx, int cy, TLabelStyle style, int m) {
    const std::string text = vcl::IntToStr(value);
    const int TW = canvas.TextWidth(text);
    const int TH = canvas.TextHeight(text);
    if (style == TLabelStyle::Boxed)
        canvas.Rectangle(cx - TW / 2 - m, cy - TH / 2 - m, cx + TW / 2 + m + 1, cy + TH / 2 + m + 1);
    canvas.TextOut(cx - TW / 2, cy - TH / 2, text);
}

void DrawLevelRows(vcl::TCanvas& canvas, const DivisorLevels& levels, int W, int H, TLabelStyle style, int m) {
    const int count = levels.LevelCount();
    const int R = H / (count + 1);
    // Lines out of a level are drawn just before its labels, so every label
    // covers the ends of all the lines that meet it.
    for (int L = 0; L < count; ++L) {
        const int C = W / (levels.LevelSize(L) + 1);
        if (L + 1 < count) {
            const int C2 = W / (levels.LevelSize(L + 1) + 1);
            for (int j = 0; j < levels.LevelSize(L); ++j)
                for (int k = 0; k < levels.LevelSize(L + 1); ++k)
                    if (levels.Member(L, j) % levels.Member(L + 1, k) == 0) {
                        canvas.NoteLine(levels.Member(L, j), levels.Member(L + 1, k));
                        canvas.MoveTo((j + 1) * C, (L + 1) * R);
                        canvas.LineTo((k + 1) * C2, (L + 2) * R);
                    }
        }
        for (int j = 0; j < levels.LevelSize(L); ++j)
            DrawNumberLabel(canvas, levels.Member(L, j), (j + 1) * C, (L + 1) * R, style, m);
    }
}

}  // namespace hasse
