#include "diagram/Display.h"

#include "diagram/Lattice.h"

namespace hasse {

TLabelStyle LabelStyleOf(int display) { return display % 2 == 0 ? TLabelStyle::Boxed : TLabelStyle::Plain; }

void DrawDisplay(vcl::TCanvas& canvas, int display, const DivisorLevels& levels, std::int32_t N, int W, int H,
                 vcl::TColor screenColor) {
    const TLabelStyle style = LabelStyleOf(display);
    const int m = DrawDiagramFrame(canvas, levels, W, H, screenColor);
    if (display >= 3) {
        const TLatticeStyle lattice = display <= 4 ? TLatticeStyle::A : TLatticeStyle::B;
        if (DrawLattice(canvas, levels, N, W, H, style, lattice)) return;
    }
    DrawLevelRows(canvas, levels, W, H, style, m);
}

}  // namespace hasse
