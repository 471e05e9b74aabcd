// SPDX-License-Identifier: MIT
// SVG: Qt's generator, drawn anew through the layout, made portable.
#include <QBuffer>
#include <QSvgGenerator>
#include <string>
#include <string_view>

#include "formats/Formats.h"
#include "formats/Writers.h"
#include "page/Points.h"
#include "vcl/QtCanvas.h"

namespace hasse {
namespace {

// Faces whose digits are nearly as wide as Tahoma's, nearest first, for
// viewers that lack it: each label then still fits its box.
constexpr const char* kSvgFallbackFaces = "Arial, 'Liberation Sans', Helvetica, 'DejaVu Sans Condensed', sans-serif";

// What the SVG generator leaves for other viewers to guess: the size in
// pixels instead of millimetres, faces to fall back on (a style sheet rule
// outranks the generator's font attributes), and each label centred on its
// cell at its width as drawn, which browsers then keep in any face.
QByteArray PortableSvg(const QByteArray& generated, const QSize& size, const std::vector<vcl::TCanvasOp>& ops) {
    std::string svg = generated.toStdString();
    // Qt 6.8 writes one space before the version where 6.4 writes two: the
    // same bytes under every Qt, 6.4's.
    constexpr std::string_view oneSpace = "xlink\" version=\"", twoSpaces = "xlink\"  version=\"";
    if (const auto at = svg.find(oneSpace); at != std::string::npos) svg.replace(at, oneSpace.size(), twoSpaces);
    if (const auto at = svg.find("<svg width=\""); at != std::string::npos) {
        const auto end = svg.find('\n', at);
        svg.replace(
            at, end - at,
            "<svg width=\"" + std::to_string(size.width()) + "\" height=\"" + std::to_string(size.height()) + "\"");
    }
    if (const auto at = svg.find("<defs>\n"); at != std::string::npos)
        svg.insert(at + 7, "<style>text { font-family: '" + vcl::CanvasBaseFont().family().toStdString() + "', " +
                               kSvgFallbackFaces + "; }</style>\n");
    // Each label is centred on its cell, so a face a little wider or narrower
    // than the one measured spreads evenly to both sides. The file is copied
    // once, the labels' attributes written in on the way: editing it in place
    // would move the rest of it for every label.
    std::string out;
    out.reserve(svg.size() + 80 * ops.size());
    std::size_t at = 0, copied = 0;
    for (const vcl::TCanvasOp& op : ops) {
        if (op.kind != vcl::TCanvasOp::TextOut) continue;
        at = svg.find("<text ", at);
        if (at == std::string::npos) break;
        const auto end = svg.find('>', at);
        const std::string x = "x=\"" + std::to_string(op.a) + "\"";
        const auto xAt = svg.find(" " + x, at);
        out.append(svg, copied, at + 6 - copied);
        out += "textLength=\"" + std::to_string(op.c) + "\" lengthAdjust=\"spacingAndGlyphs\" ";
        copied = at + 6;
        if (xAt != std::string::npos && xAt < end) {
            out.append(svg, copied, xAt + 1 - copied);
            out += "x=\"" + Half(2 * op.a + op.c) + "\" text-anchor=\"middle\"";
            copied = xAt + 1 + x.size();
        }
        at += 6;
    }
    out.append(svg, copied);
    return QByteArray::fromStdString(out);
}

QByteArray SvgOf(const Picture& picture, const QRect& part, const QSize& size, std::vector<vcl::TCanvasOp>* trace) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(part);
    svg.setResolution(96);
    svg.setTitle(TitleOf(picture));
    std::vector<vcl::TCanvasOp> ops;
    DrawOnDevice(&svg, picture, &ops);
    if (trace) *trace = ops;
    return PortableSvg(bytes, size, ops);
}

}  // namespace

QByteArray SvgBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    return SvgOf(picture, QRect(0, 0, picture.width, picture.height), QSize(picture.width, picture.height), trace);
}

QByteArray PictureSvgOfPart(const Picture& picture, const QRect& part, const QSize& size) {
    return SvgOf(picture, part, size, nullptr);
}

}  // namespace hasse
