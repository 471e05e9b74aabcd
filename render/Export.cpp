// SPDX-License-Identifier: MIT
#include "render/Export.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <utility>

#include "diagram/Display.h"
#include "diagram/PictureMap.h"
#include "render/HtmlPage.h"
#include "render/PdfPage.h"
#include "render/PngEncoder.h"
#include "render/WebPicture.h"
#include "vcl/QtCanvas.h"
#include "vcl/SysUtils.h"
#include "vcl/TikzCanvas.h"

namespace hasse {
namespace {

QString TitleOf(const Picture& picture) { return QString("Hasse diagram of %1").arg(picture.N); }

// Draws through a Qt canvas on `device`, then ends painting so the device can be read.
void DrawOnDevice(QPaintDevice* device, const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    vcl::TQtCanvas canvas(device);
    DrawPicture(canvas, picture, trace);
    canvas.Flush();
}

// Faces whose digits are nearly as wide as Tahoma's, nearest first, for
// viewers that lack it: each label then still fits its box.
constexpr const char* kSvgFallbackFaces = "Arial, 'Liberation Sans', Helvetica, 'DejaVu Sans Condensed', sans-serif";

// What the SVG generator leaves for other viewers to guess: the size in
// pixels instead of millimetres, faces to fall back on (a style sheet rule
// outranks the generator's font attributes), and each label centred on its
// cell at its width as drawn, which browsers then keep in any face.
QByteArray PortableSvg(const QByteArray& generated, const Picture& picture, const std::vector<vcl::TCanvasOp>& ops) {
    std::string svg = generated.toStdString();
    if (const auto at = svg.find("<svg width=\""); at != std::string::npos) {
        const auto end = svg.find('\n', at);
        svg.replace(
            at, end - at,
            "<svg width=\"" + std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) + "\"");
    }
    if (const auto at = svg.find("<defs>\n"); at != std::string::npos)
        svg.insert(at + 7, "<style>text { font-family: '" + vcl::CanvasBaseFont().family().toStdString() + "', " +
                               kSvgFallbackFaces + "; }</style>\n");
    // Each label is centred on its cell, so a face a little wider or narrower
    // than the one measured spreads evenly to both sides.
    std::size_t at = 0;
    for (const vcl::TCanvasOp& op : ops) {
        if (op.kind != vcl::TCanvasOp::TextOut) continue;
        at = svg.find("<text ", at);
        if (at == std::string::npos) break;
        const auto end = svg.find('>', at);
        const std::string x = " x=\"" + std::to_string(op.a) + "\"";
        const auto xAt = svg.find(x, at);
        if (xAt != std::string::npos && xAt < end) {
            const int twice = 2 * op.a + op.c;
            const std::string centre =
                " x=\"" + std::to_string(twice / 2) + (twice % 2 ? ".5" : "") + "\" text-anchor=\"middle\"";
            svg.replace(xAt, x.size(), centre);
        }
        const std::string length = "textLength=\"" + std::to_string(op.c) + "\" lengthAdjust=\"spacingAndGlyphs\" ";
        svg.insert(at + 6, length);
        at += 6 + length.size();
    }
    return QByteArray::fromStdString(svg);
}

QByteArray SvgBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(picture.width, picture.height));
    svg.setViewBox(QRect(0, 0, picture.width, picture.height));
    svg.setResolution(96);
    svg.setTitle(TitleOf(picture));
    std::vector<vcl::TCanvasOp> ops;
    DrawOnDevice(&svg, picture, &ops);
    if (trace) *trace = ops;
    return PortableSvg(bytes, picture, ops);
}

QByteArray PdfBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw vcl::Exception("cannot encode the PDF picture");
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(picture.width * 0.75, picture.height * 0.75), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(TitleOf(picture));
    DrawOnDevice(&pdf, picture, trace);
    return QByteArray::fromStdString(
        ExactPdfPage(bytes.toStdString(), picture.width, picture.height, SourceDateEpoch()));
}

QByteArray TexBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    // Text is measured as on the PNG, so every label cell is where the PNG has it.
    vcl::TQtCanvas measure;
    vcl::TTikzCanvas tikz(
        measure, [&measure](int) { return measure.TextAscent(); }, picture.width, picture.height);
    DrawPicture(tikz, picture, trace);
    return QByteArray::fromStdString(tikz.Document());
}

// Points, 1 px = 0.75 pt: "12", "12.25", "12.5", "12.75".
std::string Points(int pixels) {
    const long long quarters = 3LL * pixels;
    static const char* const fraction[] = {"", ".25", ".5", ".75"};
    const long long whole = quarters / 4, rest = quarters % 4;
    if (rest < 0) return "-" + Points(-pixels);
    return std::to_string(whole) + fraction[rest];
}

std::string Inches(int pixels) {  // 96 px to the inch
    std::ostringstream out;
    out.precision(6);
    out << pixels / 96.0;
    return out.str();
}

std::string DotColor(vcl::TColor color) { return "\"#" + vcl::ColorToHexString(color) + "\""; }

// The divisor graph as drawn: a node per label, pinned at the label's centre,
// and an edge per cover relation a line draws, so that neato -n2 lays it out
// as the picture has it.
QByteArray DotBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    // The graph itself: a highlight is a matter of colours, which DOT users restyle anyway.
    Picture plain = picture;
    plain.highlight = {};
    vcl::TQtCanvas measure;
    MapCanvas canvas(measure);
    DrawPicture(canvas, plain, trace);
    const PictureMap& map = canvas.Map();
    const int H = picture.height;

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
            << ", height=" << Inches(h) << "];\n";
    }
    std::set<std::pair<std::int32_t, std::int32_t>> drawn;
    for (const MapEdge& edge : map.Edges())
        if (drawn.insert({edge.upper, edge.lower}).second)
            dot << "  \"" << edge.upper << "\" -- \"" << edge.lower << "\";\n";
    dot << "}\n";
    return QByteArray::fromStdString(dot.str());
}

// The page draws the plain press and lights the highlight itself, so that it
// can be cleared; the trace is what the page's SVG draws.
QByteArray HtmlBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    vcl::TQtCanvas measure;
    const auto ascent = [&measure](int) { return measure.TextAscent(); };
    const WebPicture web = DrawWebPicture(picture, measure, ascent);
    if (trace) {
        Picture plain = picture;
        plain.highlight = {};
        *trace = PictureTrace(plain);
    }
    return QByteArray::fromStdString(HtmlPage(web, TitleOf(picture).toStdString()));
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& fileName) {
    std::string name = fileName;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Tex,
                                       PictureFormat::Dot, PictureFormat::Html}) {
        const std::string ext = ExtensionOf(format);
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return format;
    }
    return std::nullopt;
}

const char* ExtensionOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return ".png";
        case PictureFormat::Svg: return ".svg";
        case PictureFormat::Pdf: return ".pdf";
        case PictureFormat::Tex: return ".tex";
        case PictureFormat::Dot: return ".dot";
        case PictureFormat::Html: return ".html";
    }
    return "";
}

std::vector<vcl::TCanvasOp> PictureTrace(const Picture& picture) {
    std::vector<vcl::TCanvasOp> trace;
    DrawOnDevice(nullptr, picture, &trace);
    return trace;
}

QImage PictureImage(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    QImage image;
    if (vcl::Fills(picture.screenColor)) {
        // The window's background under the drawing area, as on screen.
        image = vcl::MakeImage(picture.width, picture.height);
        image.fill(vcl::ToQColor(vcl::clBtnFace));
    } else {
        image = vcl::MakeImage(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    DrawOnDevice(&image, picture, trace);
    return image;
}

QByteArray PictureBytes(const Picture& picture, PictureFormat format, std::vector<vcl::TCanvasOp>* trace) {
    switch (format) {
        case PictureFormat::Png: {
            return EncodePng(PictureImage(picture, trace));
        }
        case PictureFormat::Svg: return SvgBytes(picture, trace);
        case PictureFormat::Pdf: return PdfBytes(picture, trace);
        case PictureFormat::Tex: return TexBytes(picture, trace);
        case PictureFormat::Dot: return DotBytes(picture, trace);
        case PictureFormat::Html: return HtmlBytes(picture, trace);
    }
    return {};
}

bool WriteWholeFile(const std::string& fileName, const QByteArray& bytes, std::string* reason) {
    QSaveFile file(QString::fromStdString(fileName));
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && reason) *reason = file.errorString().toStdString();
    return written;
}

void CopyPictureToClipboard(const Picture& picture) {
    auto* data = new QMimeData;
    data->setImageData(PictureImage(picture));
    data->setData(QStringLiteral("image/svg+xml"), PictureBytes(picture, PictureFormat::Svg));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace hasse
