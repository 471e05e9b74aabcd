// SPDX-License-Identifier: MIT
// HTML: a self-contained page with the picture's SVG and its viewer.
#include "formats/Formats.h"
#include "formats/Writers.h"
#include "page/HtmlPage.h"
#include "page/WebPicture.h"
#include "vcl/QtCanvas.h"

namespace hasse {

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

}  // namespace hasse
