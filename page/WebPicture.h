// SPDX-License-Identifier: MIT
#pragma once
// One display drawn for a web page: the SVG, the data the page's viewer reads
// (lines, hover texts, lit colours, starting highlight) and the line under the
// picture. No Qt: the desktop renderer and the browser build both use it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "explore/Zoom.h"
#include "vcl/Graphics.h"

namespace hasse {

struct WebPicture {
    std::string svg;            // the <svg> element
    std::string data;           // a JSON object for the viewer
    std::string caption;        // "N = 360 = 2³ · 3² · 5: 24 divisors on 7 levels"
    std::string layout;         // PageCanvas::LayoutJson of the same drawing, with its walk
    std::string shape;          // and its Shape()
    std::vector<int> walk;      // and WalkTable of its map
    int width = 0, height = 0;  // the drawing area
};

// Where the arrow keys take the focus from each label of a drawing, as the
// window walks its map (WalkFrom): up, down, left, right for each label in
// drawing order, each the neighbour's place in that order less the label's
// (0: the key does nothing), which packs small.
std::vector<int> WalkTable(const PictureMap& map, const DivisorLevels& levels);

// The picture at zoom step `step`: the same display laid out anew on a
// drawing area that many times larger, as the window zooms.
Picture ZoomedPicture(const Picture& picture, int step);

// Only the layout of the plain display (PageCanvas::LayoutJson) with its
// walk ("walk": WalkTable, flat), for a zoom step; the lines' divisor lists
// left out when what is drawn has `first`'s shape, the walk (0) when it is `first`'s.
std::string DrawWebLayout(const Picture& picture, vcl::TCanvas& measure, const std::function<int(int fontSize)>& ascent,
                          const WebPicture* first = nullptr);

// Draws the plain display through a page canvas; `measure` measures the text
// and `ascent` gives the baseline's depth in a text cell for a font size. The
// page lights what the highlight lights itself, so the SVG is always the plain
// press.
WebPicture DrawWebPicture(const Picture& picture, vcl::TCanvas& measure,
                          const std::function<int(int fontSize)>& ascent);

// "N = 360 = 2³ · 3² · 5: 24 divisors on 7 levels", counting the labels drawn;
// for N <= 0, that 1 is drawn.
std::string CaptionOf(std::int32_t N, const DivisorLevels& levels);

// A JSON string literal, safe inside an HTML script element.
std::string JsonString(const std::string& text);

}  // namespace hasse
