// SPDX-License-Identifier: MIT
// The browser module of the web site: a press of a display button, drawn
// through the same layouts as the window, with text measured by the page in
// the same Tahoma face.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/Picture.h"
#include "page/WebPicture.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

// The page's measures of a label in the Tahoma digits, in pixels.
EM_JS(int, hasse_text_width, (const char* text, int points), { return Module.textWidth(UTF8ToString(text), points); });
EM_JS(int, hasse_text_height, (int points), { return Module.textHeight(points); });
EM_JS(int, hasse_text_ascent, (int points), { return Module.textAscent(points); });

namespace {

// Measures only; the page canvas or the recorder does the drawing.
class BrowserCanvas : public vcl::TCanvas {
public:
    void Rectangle(int, int, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void TextOut(int, int, const std::string&) override {}
    int TextWidth(const std::string& Text) override { return hasse_text_width(Text.c_str(), Font.Size); }
    int TextHeight(const std::string&) override { return hasse_text_height(Font.Size); }
    int Ascent() { return hasse_text_ascent(Font.Size); }
};

std::string result;

vcl::TColor ColorOf(int rgb) { return rgb < 0 ? vcl::clNone : vcl::RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

// The entry read as the window reads it (throws with the window's message),
// and the press of `display` on it.
hasse::Picture Read(const char* text, int display, int width, int height, int color, int framePen) {
    hasse::Picture picture = hasse::PictureOf(display, vcl::StrToInt(text), width, height);
    picture.screenColor = ColorOf(color);
    picture.framePen = ColorOf(framePen);
    return picture;
}

}  // namespace

extern "C" {

// A press of display `display` with `text` in the box: a JSON object with
// the viewer's data, the line under the picture and the layout, or with the
// message the window shows for a bad entry. `color` is 0xRRGGBB, or -1 for
// none; `framePen` 0xRRGGBB too.
EMSCRIPTEN_KEEPALIVE const char* hasse_press(const char* text, int display, int width, int height, int color,
                                             int framePen) {
    try {
        const hasse::Picture picture = Read(text, display, width, height, color, framePen);
        BrowserCanvas measure;
        const hasse::WebPicture web =
            hasse::DrawWebPicture(picture, measure, [&measure](int) { return measure.Ascent(); });
        result = "{\"ok\":true,\"caption\":" + hasse::JsonString(web.caption) + ",\"data\":" + web.data +
                 ",\"layout\":" + web.layout + "}";
    } catch (const std::exception& error) {
        result = "{\"ok\":false,\"message\":" + hasse::JsonString(error.what()) + "}";
    }
    return result.c_str();
}

// The layout of the same press at zoom step `step` (PageCanvas::LayoutJson),
// the display laid out anew on a drawing area that many times larger; empty
// for a bad entry.
EMSCRIPTEN_KEEPALIVE const char* hasse_layout(const char* text, int display, int step, int width, int height, int color,
                                              int framePen) {
    result.clear();
    try {
        const hasse::Picture picture = Read(text, display, width, height, color, framePen);
        BrowserCanvas measure;
        result = hasse::DrawWebLayout(hasse::ZoomedPicture(picture, std::clamp(step, 0, hasse::kZoomStepCount - 1)),
                                      measure, [&measure](int) { return measure.Ascent(); });
    } catch (const std::exception&) {}
    return result.c_str();
}

// The canvas operations of the same press, one a line as hasse-render --trace
// writes them; empty for a bad entry.
EMSCRIPTEN_KEEPALIVE const char* hasse_trace(const char* text, int display, int width, int height, int color,
                                             int framePen) {
    result.clear();
    try {
        const hasse::Picture picture = Read(text, display, width, height, color, framePen);
        BrowserCanvas measure;
        std::vector<vcl::TCanvasOp> ops;
        hasse::DrawPicture(measure, picture, &ops);
        std::ostringstream out;
        vcl::WriteTrace(out, ops);
        result = out.str();
    } catch (const std::exception&) {}
    return result.c_str();
}
}
