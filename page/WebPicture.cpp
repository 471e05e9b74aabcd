// SPDX-License-Identifier: MIT
#include "page/WebPicture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_map>

#include "diagram/Display.h"
#include "diagram/KeyWalk.h"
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

namespace {

// The labels `labels` of `map` and its lines `lines`, drawn again on a map
// of their own.
PictureMap Part(const PictureMap& map, const std::vector<int>& labels, const std::vector<int>& lines) {
    const MapLabel* drawing = nullptr;
    MapCanvas part([&drawing](const std::string&, int) { return drawing->w; },
                   [&drawing](const std::string&, int) { return drawing->h; });
    for (const int i : labels) {
        const MapLabel& label = map.Labels()[i];
        drawing = &label;
        part.BeginLabel(label.value, label.boxed
                                         ? std::optional<vcl::TRect>({label.bx1, label.by1, label.bx2, label.by2})
                                         : std::nullopt);
        part.TextOut(label.x, label.y, {});
        part.EndLabel();
    }
    for (const int i : lines) {
        const MapLine& line = map.Lines()[i];
        part.NoteLine(line.from, line.to);
        part.MoveTo(line.x1, line.y1);
        part.LineTo(line.x2, line.y2);
    }
    return part.TakeMap();
}

// The layout with the table of its map's walk.
std::string WithWalk(std::string layout, const std::vector<int>& walk, const std::vector<int>* first) {
    std::string text = ",\"walk\":";
    if (first && *first == walk) {
        text += '0';
    } else {
        text += '[';
        for (std::size_t k = 0; k < walk.size(); ++k) text += (k ? "," : "") + std::to_string(walk[k]);
        text += ']';
    }
    layout.insert(layout.size() - 1, text);  // before the object's closing brace
    return layout;
}

// Draws the plain display on a page canvas, mapping it as it goes.
template <typename Then>
auto DrawPlain(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent, Then then) {
    const int fontSize = measure.Font.Size;
    PageCanvas canvas(measure, ascent, picture.width, picture.height);
    canvas.Pen.Color = picture.framePen;
    MapCanvas mapper(canvas);
    DrawDisplay(mapper, picture);
    measure.Font.Size = fontSize;
    return then(canvas, WalkTable(mapper.Map(), picture.Levels()));
}

}  // namespace

// A walk from a label v of level L reads only a few of the map's labels and
// lines (KeyWalk.h): up and down, the lines through v and the labels at their
// other ends, or the labels of the level above or below where no line goes
// that way; left and right, the labels of level L and the lines through v
// and through the divisors it shares a line with. So each walk is taken over
// a map of those alone: over the whole map each would read it all again.
std::vector<int> WalkTable(const PictureMap& map, const DivisorLevels& levels) {
    std::unordered_map<std::int32_t, int> levelOf, index;
    for (int L = 0; L < levels.LevelCount(); ++L)
        for (int j = 0; j < levels.LevelSize(L); ++j) levelOf[levels.Member(L, j)] = L;
    const std::vector<MapLabel>& labels = map.Labels();
    const int count = static_cast<int>(labels.size()), levelCount = levels.LevelCount();
    std::vector<int> levelOfLabel(count, -1);
    std::vector<std::vector<int>> onLevel(levelCount);  // in drawing order
    std::unordered_map<std::int32_t, std::vector<int>> drawn;
    for (int i = 0; i < count; ++i) {
        index[labels[i].value] = i;  // the last drawn, as LabelOf has it
        drawn[labels[i].value].push_back(i);
        const auto l = levelOf.find(labels[i].value);
        if (l == levelOf.end()) continue;
        levelOfLabel[i] = l->second;
        onLevel[l->second].push_back(i);
    }
    // Each divisor's lines, and the divisors next to it on them.
    std::unordered_map<std::int32_t, std::vector<int>> linesAt;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> joined;
    for (int i = 0; i < static_cast<int>(map.Lines().size()); ++i) {
        const std::vector<std::int32_t> chain = LineChain(map.Lines()[i].from, map.Lines()[i].to);
        for (std::size_t k = 0; k < chain.size(); ++k) {
            linesAt[chain[k]].push_back(i);
            if (k > 0) joined[chain[k]].push_back(chain[k - 1]);
            if (k + 1 < chain.size()) joined[chain[k]].push_back(chain[k + 1]);
        }
    }
    const auto sorted = [](std::vector<int> list) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    };
    const std::vector<std::int32_t> none;
    std::vector<int> table(4 * count, 0);
    for (int i = 0; i < count; ++i) {
        const int L = levelOfLabel[i];
        if (L < 0) continue;
        const std::int32_t v = labels[i].value;
        const std::vector<std::int32_t>& next = joined[v];
        const std::vector<std::int32_t>& row = levels.DivisorTable[L];
        const auto take = [&](std::int32_t to, int k) { table[4 * i + k] = to == v ? 0 : index.at(to) - i; };
        // Up and down: v's lines and their other ends, or the level that way.
        const bool up = std::any_of(next.begin(), next.end(), [v](std::int32_t u) { return u > v; });
        const bool down = std::any_of(next.begin(), next.end(), [v](std::int32_t u) { return u < v; });
        std::vector<int> ends = drawn[v];
        for (const std::int32_t u : next) ends.insert(ends.end(), drawn[u].begin(), drawn[u].end());
        if (!up && L > 0) ends.insert(ends.end(), onLevel[L - 1].begin(), onLevel[L - 1].end());
        if (!down && L + 1 < levelCount) ends.insert(ends.end(), onLevel[L + 1].begin(), onLevel[L + 1].end());
        DivisorLevels around;
        around.DivisorTable = {!up && L > 0 ? levels.DivisorTable[L - 1] : none,
                               {v},
                               !down && L + 1 < levelCount ? levels.DivisorTable[L + 1] : none};
        const PictureMap vertical = Part(map, sorted(ends), linesAt[v]);
        take(WalkFrom(vertical, around, v, Walk::Up), 0);
        take(WalkFrom(vertical, around, v, Walk::Down), 1);
        // Left and right: level L, and the lines through v and through the divisors it is joined to.
        std::vector<int> lines = linesAt[v];
        for (const std::int32_t u : next) lines.insert(lines.end(), linesAt[u].begin(), linesAt[u].end());
        around.DivisorTable = {none, row, none};
        const PictureMap across = Part(map, onLevel[L], sorted(lines));
        take(WalkFrom(across, around, v, Walk::Left), 2);
        take(WalkFrom(across, around, v, Walk::Right), 3);
    }
    return table;
}

std::string DrawWebLayout(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent,
                          const WebPicture* first) {
    return DrawPlain(picture, measure, ascent, [first](PageCanvas& canvas, const std::vector<int>& walk) {
        return WithWalk(canvas.LayoutJson(!first || canvas.Shape() != first->shape), walk,
                        first ? &first->walk : nullptr);
    });
}

WebPicture DrawWebPicture(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int)>& ascent) {
    return DrawPlain(picture, measure, ascent, [&picture](PageCanvas& canvas, std::vector<int> walk) {
        const HighlightColors colors = HighlightColorsFor(picture.screenColor);
        std::string zooms;
        for (const double zoom : kWebZoomSteps) {
            std::string text = std::to_string(zoom);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
            zooms += (zooms.empty() ? "" : ",") + text;
        }
        std::string data =
            "{\"N\":" + std::to_string(picture.N) + ",\"display\":" + std::to_string(picture.display) +
            ",\"width\":" + std::to_string(picture.width) + ",\"height\":" + std::to_string(picture.height) +
            ",\"zooms\":[" + zooms + "],\"keepInView\":" + std::to_string(kWebKeepInView) +
            ",\"colors\":{\"divisors\":\"#" + vcl::ColorToHexString(colors.divisors) + "\",\"multiples\":\"#" +
            vcl::ColorToHexString(colors.multiples) + "\"},\"start\":[" + std::to_string(picture.highlight.d) + "," +
            std::to_string(picture.highlight.e) + "],\"tips\":{";
        std::set<std::int32_t> seen;
        bool first = true;
        for (const std::int32_t v : canvas.Labels()) {
            if (!seen.insert(v).second) continue;
            if (!first) data += ',';
            first = false;
            data += "\"" + std::to_string(v) + "\":" + JsonString(DivisorTip(picture.N, v, {}));
        }
        data += "}}";
        WebPicture web{canvas.Svg(),  data,          CaptionOf(picture.N, picture.Levels()), {}, canvas.Shape(), {},
                       picture.width, picture.height};
        web.layout = WithWalk(canvas.LayoutJson(), walk, nullptr);
        web.walk = std::move(walk);
        return web;
    });
}

}  // namespace hasse
