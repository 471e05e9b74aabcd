// SPDX-License-Identifier: MIT
#include "formats/Formats.h"

#include <cctype>
#include <new>
#include <string_view>

#include "formats/Writers.h"
#include "outputs/StagedOutputs.h"
#include "vcl/QtCanvas.h"

namespace hasse {

QString TitleOf(const Picture& picture) { return QString("Hasse diagram of %1").arg(picture.N); }

// PictureTrace passes a null device to get only the trace of operations; the first test in the
// check below lets a null device through, so only a real image can be rejected as null.
void DrawOnDevice(QPaintDevice* device, const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    // An image Qt could not allocate is null: painting on it would only warn
    // at every operation, so it is reported as the memory it lacked.
    if (device && device->devType() == QInternal::Image && static_cast<QImage*>(device)->isNull())
        throw std::bad_alloc();
    vcl::TQtCanvas canvas(device);
    DrawPicture(canvas, picture, trace);
    canvas.Flush();
}

namespace {

using Writer = QByteArray (*)(const Picture&, std::vector<vcl::TCanvasOp>*);

// Each format's writer; the compiler holds the switch to every format.
Writer WriterOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            // PngBytes takes a third parameter, the band check, so it does not match Writer; this
            // capture-free lambda drops that parameter and converts to the function pointer.
            return [](const Picture& picture, std::vector<vcl::TCanvasOp>* trace) { return PngBytes(picture, trace); };
        case PictureFormat::Svg: return SvgBytes;
        case PictureFormat::Pdf: return PdfBytes;
        case PictureFormat::Tex: return TexBytes;
        case PictureFormat::Dot: return DotBytes;
        case PictureFormat::Html: return HtmlBytes;
    }
    // Reached only for a value outside the enumerators; PictureBytes then returns an empty array.
    return nullptr;
}

// A linear search of kFormats in table order; null when the format has no entry there.
const FormatName* EntryOf(PictureFormat format) {
    for (const FormatName& entry : kFormats)
        if (entry.format == format) return &entry;
    return nullptr;
}

}  // namespace

// The whole name is lowercased first, then each extension in table order is tried as a suffix, and
// the first match wins: "Graph.PNG" becomes "graph.png", which ends in ".png". The name must be
// longer than the extension, so ".png" alone gives nullopt.
std::optional<PictureFormat> PictureFormatOf(const std::string& fileName) {
    std::string name = fileName;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const FormatName& entry : kFormats) {
        const std::string_view ext = entry.extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return entry.format;
    }
    return std::nullopt;
}

const char* ExtensionOf(PictureFormat format) {
    const FormatName* entry = EntryOf(format);
    // An empty string for a format with no table entry.
    return entry ? entry->extension : "";
}

std::vector<vcl::TCanvasOp> PictureTrace(const Picture& picture) {
    std::vector<vcl::TCanvasOp> trace;
    DrawOnDevice(nullptr, picture, &trace);
    return trace;
}

QByteArray PictureBytes(const Picture& picture, PictureFormat format, std::vector<vcl::TCanvasOp>* trace,
                        const BandCheck& goOn) {
    // PNG is taken here rather than through WriterOf because only its writer can be stopped by
    // goOn.
    if (format == PictureFormat::Png) return PngBytes(picture, trace, goOn);
    const Writer writer = WriterOf(format);
    return writer ? writer(picture, trace) : QByteArray();
}

bool WriteWholeFile(const std::string& fileName, const QByteArray& bytes, WriteFailure* failure) {
    StagedOutputs output;
    // The && runs Commit only after Stage has succeeded.
    const bool written =
        output.Stage(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), nullptr) &&
        output.Commit(nullptr);
    // The failure is filled only when writing failed and a place for it was given; its words are
    // kOwnerWouldLoseIt or the bare reason "%1".
    if (!written && failure) *failure = {output.Reason(), output.OwnerWouldLoseIt() ? kOwnerWouldLoseIt : "%1"};
    return written;
}

}  // namespace hasse
