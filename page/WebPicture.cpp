// SPDX-License-Identifier: MIT
#include "page/WebPicture.h"

#include <algorithm>
#include <set>

#include "diagram/Display.h"
#include "page/PageCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '<': out += "\\u003c"; break;  // no "</script>" inside the page's data
            case '>': out += "\\u003e"; break;
            case '&': out += "\\u0026"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* const hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string CaptionOf(std::int32_t N, const DivisorLevels& levels) {
    int count = 0;
    for (int L = 0; L < levels.LevelCount(); ++L) count += levels.LevelSize(L);
    const int L = levels.LevelCount();
    return "N = " + FactorText(N) + ": " + std::to_string(count) + (count == 1 ? " divisor" : " divisors") + " on " +
           std::to_string(L) + (L == 1 ? " level" : " levels");
}

Picture ZoomedPicture(const Picture& picture, int step) {
    Picture zoomed = picture;
    const double zoom = kWebZoomSteps[step];
    if (step != 0) {
        zoomed.width = std::max(picture.width, static_cast<int>(picture.width * zoom));
        zoomed.height = std::max(picture.height, static_cast<int>(picture.height * zoom));
    }
    return zoomed;
}

std::string DrawWebLayout(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent,
                          const std::string& shape) {
    const int fontSize = measure.Font.Size;
    PageCanvas canvas(measure, ascent, picture.width, picture.height);
    canvas.Pen.Color = picture.framePen;
    DrawDisplay(canvas, picture);
    measure.Font.Size = fontSize;
    return canvas.LayoutJson(shape.empty() || canvas.Shape() != shape);
}

WebPicture DrawWebPicture(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent) {
    const int fontSize = measure.Font.Size;
    PageCanvas canvas(measure, ascent, picture.width, picture.height);
    canvas.Pen.Color = picture.framePen;
    DrawDisplay(canvas, picture);
    measure.Font.Size = fontSize;

    const HighlightColors colors = HighlightColorsFor(picture.screenColor);
    std::string data = "{\"N\":" + std::to_string(picture.N) + ",\"display\":" + std::to_string(picture.display) +
                       ",\"width\":" + std::to_string(picture.width) + ",\"height\":" + std::to_string(picture.height) +
                       ",\"colors\":{\"divisors\":\"#" + vcl::ColorToHexString(colors.divisors) +
                       "\",\"multiples\":\"#" + vcl::ColorToHexString(colors.multiples) + "\"},\"start\":[" +
                       std::to_string(picture.highlight.d) + "," + std::to_string(picture.highlight.e) + "],\"tips\":{";
    std::set<std::int32_t> seen;
    bool first = true;
    for (const std::int32_t v : canvas.Labels()) {
        if (!seen.insert(v).second) continue;
        if (!first) data += ',';
        first = false;
        data += "\"" + std::to_string(v) + "\":" + JsonString(DivisorTip(picture.N, v, {}));
    }
    data += "}}";
    return {canvas.Svg(),  data,          CaptionOf(picture.N, picture.Levels()), canvas.LayoutJson(), canvas.Shape(),
            picture.width, picture.height};
}

}  // namespace hasse
