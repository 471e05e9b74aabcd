// SPDX-License-Identifier: MIT
// TeX: a TikZ picture in a document that compiles on its own, or the picture
// alone for a document of one's own.
#include "formats/TikzCanvas.h"
#include "formats/Writers.h"
#include "vcl/QtCanvas.h"

namespace hasse {

namespace {

std::string Tikz(const Picture& picture, std::vector<vcl::TCanvasOp>* trace, bool document) {
    // Text is measured as on the PNG, so every label cell is where the PNG has it.
    vcl::TQtCanvas measure;
    TikzCanvas tikz(
        measure, [&measure](int) { return measure.TextAscent(); }, picture.width, picture.height);
    DrawPicture(tikz, picture, trace);
    return document ? tikz.Document() : tikz.Picture();
}

}  // namespace

QByteArray TexBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    return QByteArray::fromStdString(Tikz(picture, trace, true));
}

std::string TikzPicture(const Picture& picture) { return Tikz(picture, nullptr, false); }

}  // namespace hasse
