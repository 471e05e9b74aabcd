// SPDX-License-Identifier: MIT
// HTML: a self-contained page with the picture's layouts and its viewer.
#include <libdeflate.h>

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
    const std::string still = PngBytes(picture, nullptr).toBase64().toStdString();
    return QByteArray::fromStdString(HtmlPage(web, TitleOf(picture).toStdString(), packed, still));
}

}  // namespace hasse
