// SPDX-License-Identifier: MIT
#include "page/WebPicture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "diagram/Display.h"
#include "explore/KeyWalk.h"
#include "explore/Zoom.h"
#include "page/PageCanvas.h"
#include "vcl/SysUtils.h"

namespace hasse {

// Escapes byte by byte, so UTF-8 sequences, whose bytes are all 0x80 or above, pass through
// unchanged.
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
    // What is drawn for N <= 0 is 1, which is not a count of N's divisors.
    if (N < 1) return "N = " + std::to_string(N) + ", drawn as 1, as every N up to 1 is";
    int count = 0;
    // The count is the sum of the level sizes, the labels drawn, not a divisor count worked out
    // from N.
    for (int L = 0; L < levels.LevelCount(); ++L) count += levels.LevelSize(L);
    const int L = levels.LevelCount();
    // The singular words are used only when the count is exactly 1.
    return "N = " + FactorText(N) + ": " + std::to_string(count) + (count == 1 ? " divisor" : " divisors") + " on " +
           std::to_string(L) + (L == 1 ? " level" : " levels");
}

// A full copy in which only the drawing area's sides are changed, by ZoomedSide.
Picture ZoomedPicture(const Picture& picture, int step) {
    Picture zoomed = picture;
    zoomed.width = ZoomedSide(picture.width, step);
    zoomed.height = ZoomedSide(picture.height, step);
    return zoomed;
}

namespace {

// The layout with the table of its map's walk.
std::string WithWalk(std::string layout, const std::vector<int>& walk, const std::vector<int>* first) {
    std::string text = ",\"walk\":";
    // A walk equal to first's is written as the single digit 0 rather than repeated.
    if (first && *first == walk) {
        text += '0';
    } else {
        text += '[';
        // A flat list with four entries per label and commas only between entries.
        for (std::size_t k = 0; k < walk.size(); ++k) text += (k ? "," : "") + std::to_string(walk[k]);
        text += ']';
    }
    // The layout must be a nonempty JSON object ending in its closing brace, since the text begins
    // with a comma: {"a":1} becomes {"a":1,"walk":0}.
    layout.insert(layout.size() - 1, text);  // before the object's closing brace
    return layout;
}

// Draws the plain display on a page canvas, mapping it as it goes.
template <typename Then>
auto DrawPlain(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent, Then then) {
    // Drawing may change the measuring canvas's font size, so it is put back before the
    // continuation runs.
    const int fontSize = measure.Font.Size;
    PageCanvas canvas(measure, ascent, picture.width, picture.height);
    canvas.Pen.Color = picture.framePen;
    MapCanvas mapper(canvas);
    DrawDisplay(mapper, picture);
    measure.Font.Size = fontSize;
    return then(canvas, WalkTable(mapper.Map(), picture.Levels()));
}

}  // namespace

std::vector<int> WalkTable(const PictureMap& map, const DivisorLevels& levels) {
    const std::vector<MapLabel>& labels = map.Labels();
    const int count = static_cast<int>(labels.size());
    std::unordered_map<std::int32_t, int> index;
    // When a value is drawn more than once, the later index overwrites the earlier one, so moves
    // land on the last label drawn.
    for (int i = 0; i < count; ++i) index[labels[i].value] = i;  // the last drawn, as LabelOf has it
    const KeyWalk walk(map, levels);
    std::vector<int> table(4 * static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        const std::int32_t v = labels[i].value;
        int k = 0;
        for (const Walk way : {Walk::Up, Walk::Down, Walk::Left, Walk::Right}) {
            const std::int32_t to = walk.From(v, way);
            // Offsets are relative: a label at index 2 whose Up neighbour is at index 5 stores 3,
            // and one whose key leads back to itself stores 0. The at call throws if the
            // neighbour's value is not a drawn label.
            table[4 * static_cast<std::size_t>(i) + k++] = to == v ? 0 : index.at(to) - i;
        }
    }
    return table;
}

std::string DrawWebLayout(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent,
                          const WebPicture* first) {
    return DrawPlain(picture, measure, ascent, [first](PageCanvas& canvas, const std::vector<int>& walk) {
        // LayoutJson gets false only when first is given and the shape drawn is the same as
        // first's.
        return WithWalk(canvas.LayoutJson(!first || canvas.Shape() != first->shape), walk,
                        first ? &first->walk : nullptr);
    });
}

WebPicture DrawWebPicture(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent) {
    // The walk is taken by value so it can be moved into the result after its layout is written.
    return DrawPlain(picture, measure, ascent, [&picture](PageCanvas& canvas, std::vector<int> walk) {
        const HighlightColors colors = HighlightColorsFor(picture.screenColor);
        std::string zooms;
        for (int step = 0; step < kZoomStepCount; ++step) zooms += (step ? "," : "") + ZoomFactor(step);
        std::string data =
            "{\"N\":" + std::to_string(picture.N) + ",\"display\":" + std::to_string(picture.display) +
            ",\"width\":" + std::to_string(picture.width) + ",\"height\":" + std::to_string(picture.height) +
            ",\"zooms\":[" + zooms + "],\"keepInView\":" + std::to_string(kKeepInView) +
            ",\"colors\":{\"divisors\":\"#" + vcl::ColorToHexString(colors.divisors) + "\",\"multiples\":\"#" +
            vcl::ColorToHexString(colors.multiples) + "\"},\"start\":[" + std::to_string(picture.highlight.d) + "," +
            std::to_string(picture.highlight.e) + "],\"tips\":{";
        // Labels may repeat a value; each value gets one tip, which keeps the object's keys
        // unique.
        std::set<std::int32_t> seen;
        bool first = true;
        for (const std::int32_t v : canvas.Labels()) {
            if (!seen.insert(v).second) continue;
            if (!first) data += ',';
            first = false;
            data += "\"" + std::to_string(v) + "\":" + JsonString(DivisorTip(picture.N, v, {}));
        }
        data += "}}";
        // Aggregate order is svg, data, caption, layout, shape, walk, width, height; layout and
        // walk start empty and are filled below.
        WebPicture web{canvas.Svg(),  data,          CaptionOf(picture.N, picture.Levels()), {}, canvas.Shape(), {},
                       picture.width, picture.height};
        // There is no first here, so the walk is always written in full; this must come before the
        // move below.
        web.layout = WithWalk(canvas.LayoutJson(), walk, nullptr);
        web.walk = std::move(walk);
        return web;
    });
}

}  // namespace hasse
