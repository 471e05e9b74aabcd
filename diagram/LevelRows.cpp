#include "diagram/LevelRows.h"

namespace hasse {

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
