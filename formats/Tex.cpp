// SPDX-License-Identifier: MIT
// TeX: a TikZ picture in a document that compiles on its own.
#include "formats/TikzCanvas.h"
#include "formats/Writers.h"
#include "vcl/QtCanvas.h"

namespace hasse {

QByteArray TexBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    // Text is measured as on the PNG, so every label cell is where the PNG has it.
    vcl::TQtCanvas measure;
    TikzCanvas tikz(
        measure, [&measure](int) { return measure.TextAscent(); }, picture.width, picture.height);
    DrawPicture(tikz, picture, trace);
    return QByteArray::fromStdString(tikz.Document());
}

}  // namespace hasse
