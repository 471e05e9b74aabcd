// SPDX-License-Identifier: MIT
// DOT: the divisor graph for Graphviz, pinned where the picture has it.
#include <cstdint>
#include <set>
#include <sstream>
#include <utility>

#include "diagram/Highlight.h"
#include "diagram/PictureMap.h"
#include "formats/Writers.h"
#include "page/Points.h"
#include "vcl/QtCanvas.h"

namespace hasse {
namespace {

std::string Inches(int pixels) {  // 96 px to the inch
    std::ostringstream out;
    out.precision(6);
    out << pixels / 96.0;
    return out.str();
}

std::string DotColor(vcl::TColor color) { return "\"#" + vcl::ColorToHexString(color) + "\""; }

// A lit node's or edge's own attributes, in the colours the picture lights it
// with; a label lit as both is striped, divisors' colour first, as the picture
// fills its left half with it. Nothing for what is not lit.
std::string NodeColors(LitRole role, const HighlightColors& colors) {
    switch (role) {
        case LitRole::None: return "";
        case LitRole::Divisor: return ", style=filled, fillcolor=" + DotColor(colors.divisors);
        case LitRole::Multiple: return ", style=filled, fillcolor=" + DotColor(colors.multiples);
        case LitRole::Both:
            return ", style=striped, fillcolor=\"#" + vcl::ColorToHexString(colors.divisors) + ":#" +
                   vcl::ColorToHexString(colors.multiples) + "\"";
    }
    return "";
}

std::string EdgeColor(LitRole role, const HighlightColors& colors) {
    if (role == LitRole::None) return "";
    return " [color=" + DotColor(role == LitRole::Multiple ? colors.multiples : colors.divisors) + "]";
}

}  // namespace

// The divisor graph as drawn: a node per label, pinned at the label's centre,
// and an edge per cover relation a line draws, so that neato -n2 lays it out
// as the picture has it.
QByteArray DotBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    // The graph is drawn plain, so that the map holds every label and line as
    // laid out; a highlight only colours some of them.
    Picture plain = picture;
    plain.highlight = {};
    vcl::TQtCanvas measure;
    MapCanvas canvas(measure);
    DrawPicture(canvas, plain, trace);
    const PictureMap& map = canvas.Map();
    const int H = picture.height;
    const Highlight& lit = picture.highlight;
    const HighlightColors colors = HighlightColorsFor(picture.screenColor);

    std::ostringstream dot;
    dot << "// Hasse diagram of the divisors of " << picture.N << ", display " << picture.display << ", "
        << picture.width << " x " << H << " px at 0.75 pt a pixel. Lay out with: neato -n2\n";
    dot << "graph hasse {\n";
    dot << "  graph [bb=\"0,0," << Points(picture.width) << ',' << Points(H) << '"';
    if (vcl::Fills(picture.screenColor)) dot << ", bgcolor=" << DotColor(picture.screenColor);
    dot << "];\n";
    // The font, pen and brush the labels were drawn with.
    dot << "  node [fontname=\"" << vcl::CanvasBaseFont().family().toStdString() << "\", fontsize=" << canvas.Font.Size
        << ", fontcolor=" << DotColor(vcl::clWindowText)
        << ", fixedsize=shape, margin=0, color=" << DotColor(canvas.Pen.Color);
    if (vcl::Fills(canvas.Brush.Color) && canvas.Brush.Style == vcl::bsSolid)
        dot << ", style=filled, fillcolor=" << DotColor(canvas.Brush.Color);
    dot << "];\n";
    dot << "  edge [color=" << DotColor(canvas.Pen.Color) << "];\n";
    for (const MapLabel& label : map.Labels()) {
        const int w = label.boxed ? label.bx2 - label.bx1 : label.w;
        const int h = label.boxed ? label.by2 - label.by1 : label.h;
        dot << "  \"" << label.value << "\" [pos=\"" << Points(label.CentreX()) << ',' << Points(H - label.CentreY())
            << "!\", shape=" << (label.boxed ? "box" : "plaintext") << ", width=" << Inches(w)
            << ", height=" << Inches(h);
        if (lit.Active()) dot << NodeColors(LabelRole(lit, label.value), colors);
        dot << "];\n";
    }
    std::set<std::pair<std::int32_t, std::int32_t>> drawn;
    for (const MapEdge& edge : map.Edges())
        if (drawn.insert({edge.upper, edge.lower}).second) {
            dot << "  \"" << edge.upper << "\" -- \"" << edge.lower << '"';
            if (lit.Active()) dot << EdgeColor(EdgeRole(lit, edge.upper, edge.lower), colors);
            dot << ";\n";
        }
    dot << "}\n";
    return QByteArray::fromStdString(dot.str());
}

}  // namespace hasse
