// SPDX-License-Identifier: MIT
#include "render/Formats.h"

#include <cctype>
#include <string_view>

#include "render/StagedOutputs.h"
#include "render/Writers.h"
#include "vcl/QtCanvas.h"

namespace hasse {

QString TitleOf(const Picture& picture) { return QString("Hasse diagram of %1").arg(picture.N); }

// Flush follows DrawPicture so what the canvas holds reaches the device before the caller reads
// it; PictureTrace passes a null device here, wanting only the trace.
void DrawOnDevice(QPaintDevice* device, const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    vcl::TQtCanvas canvas(device);
    DrawPicture(canvas, picture, trace);
    canvas.Flush();
}

std::optional<PictureFormat> PictureFormatOf(const std::string& fileName) {
    std::string name = fileName;
    // Lowercased byte by byte through unsigned char, so bytes above 127 stay valid for tolower;
    // for example "Map.PNG" then matches ".png".
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Tex,
                                       PictureFormat::Dot, PictureFormat::Html}) {
        const std::string ext = ExtensionOf(format);
        // The name must be longer than the extension, so a bare ".svg" names no format and yields
        // nullopt.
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
    // Reached only by a value outside the enum's six.
    return "";
}

std::vector<vcl::TCanvasOp> PictureTrace(const Picture& picture) {
    std::vector<vcl::TCanvasOp> trace;
    DrawOnDevice(nullptr, picture, &trace);
    return trace;
}

QByteArray PictureBytes(const Picture& picture, PictureFormat format, std::vector<vcl::TCanvasOp>* trace) {
    switch (format) {
        // The trace pointer, possibly null, is handed unchanged to each format's writer.
        case PictureFormat::Png: return PngBytes(picture, trace);
        case PictureFormat::Svg: return SvgBytes(picture, trace);
        case PictureFormat::Pdf: return PdfBytes(picture, trace);
        case PictureFormat::Tex: return TexBytes(picture, trace);
        case PictureFormat::Dot: return DotBytes(picture, trace);
        case PictureFormat::Html: return HtmlBytes(picture, trace);
    }
    return {};
}

bool WriteWholeFile(const std::string& fileName, const QByteArray& bytes, std::string* reason) {
    StagedOutputs output;
    // Commit runs only when Stage returned true, by the && short-circuit; the bytes are passed as
    // a view over the QByteArray, which lives through both calls.
    const bool written =
        output.Stage(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), nullptr) &&
        output.Commit(nullptr);
    // The reason is written only on failure and only when the caller asked for it.
    if (!written && reason) *reason = output.Reason();
    return written;
}

}  // namespace hasse
