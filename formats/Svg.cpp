// SPDX-License-Identifier: MIT
// SVG: the layout drawn straight into the file by the SVG canvas.
#include <algorithm>
#include <string>

#include "formats/Formats.h"
#include "formats/SvgCanvas.h"
#include "formats/Writers.h"
#include "vcl/CanvasFont.h"
#include "vcl/QtCanvas.h"

namespace hasse {
namespace {

QByteArray SvgOf(const Picture& picture, const QRect& part, const QSize& size, std::vector<vcl::TCanvasOp>* trace) {
    // Text is measured as on the PNG, so every label cell is where the PNG has it.
    vcl::TQtCanvas measure;
    SvgCanvas::Face face{[](int points) { return std::max(1, vcl::PointsToPixels(points)); },
                         [&measure](int) { return measure.TextAscent(); }};
    const std::string viewBox = std::to_string(part.x()) + " " + std::to_string(part.y()) + " " +
                                std::to_string(part.width()) + " " + std::to_string(part.height());
    // About what a boxed label and its lines take, so the buffer seldom grows.
    const DivisorLevels& levels = picture.Levels();
    qsizetype divisors = 0;
    for (int L = 0; L < levels.LevelCount(); ++L) divisors += levels.LevelSize(L);
    const qsizetype reserve = 4096 + 200 * divisors;
    SvgCanvas svg(measure, std::move(face), size.width(), size.height(), viewBox, TitleOf(picture).toStdString(),
                  reserve);
    DrawPicture(svg, picture, trace);
    return svg.Finish();
}

}  // namespace

QByteArray SvgBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    return SvgOf(picture, QRect(0, 0, picture.width, picture.height), QSize(picture.width, picture.height), trace);
}

QByteArray PictureSvgOfPart(const Picture& picture, const QRect& part, const QSize& size) {
    return SvgOf(picture, part, size, nullptr);
}

}  // namespace hasse
