// SPDX-License-Identifier: MIT
// HTML: a self-contained page with the picture's layouts and its viewer.
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>

#include "formats/Formats.h"
#include "formats/Writers.h"
#include "page/HtmlPage.h"
#include "page/WebPicture.h"
#include "vcl/QtCanvas.h"

namespace hasse {
namespace {

// Raw deflate of `bytes` in base64, as the page's viewer unpacks a layout.
std::string DeflatedBase64(const std::string& bytes) {
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(9), libdeflate_free_compressor);
    if (!compressor) throw std::bad_alloc();
    std::string packed(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()), '\0');
    packed.resize(
        libdeflate_deflate_compress(compressor.get(), bytes.data(), bytes.size(), packed.data(), packed.size()));
    return QByteArray::fromStdString(packed).toBase64().toStdString();
}

}  // namespace

// The page draws the plain press and lights the highlight itself, so that it
// can be cleared; the trace is what the page's SVG draws.
QByteArray HtmlBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    vcl::TQtCanvas measure;
    const auto ascent = [&measure](int) { return measure.TextAscent(); };
    const WebPicture web = DrawWebPicture(picture, measure, ascent);
    std::vector<std::string> packed{DeflatedBase64(web.layout)};
    for (int step = 1; step < kZoomStepCount; ++step)
        packed.push_back(DeflatedBase64(DrawWebLayout(ZoomedPicture(picture, step), measure, ascent, &web)));
    if (trace) {
        Picture plain = picture;
        plain.highlight = {};
        *trace = PictureTrace(plain);
    }
    const HtmlPageParts page = HtmlPageAround(web, TitleOf(picture).toStdString(), packed);
    packed.clear();
    const QByteArray still = PngBytes(picture, nullptr);
    // The still, the page's largest part, is written into the page in base64
    // a piece at a time, never copied whole.
    constexpr qsizetype kPiece = qsizetype{3} << 20;  // a multiple of 3: no padding inside
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(page.before.size() + page.after.size()) + (still.size() + 2) / 3 * 4);
    bytes.append(page.before.data(), static_cast<qsizetype>(page.before.size()));
    for (qsizetype at = 0; at < still.size(); at += kPiece)
        bytes.append(QByteArray::fromRawData(still.constData() + at, std::min(kPiece, still.size() - at)).toBase64());
    bytes.append(page.after.data(), static_cast<qsizetype>(page.after.size()));
    return bytes;
}

}  // namespace hasse
