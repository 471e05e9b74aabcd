// SPDX-License-Identifier: MIT
#pragma once
// One display drawn for a web page: the SVG, the data the page's viewer reads
// (lines, hover texts, lit colours, starting highlight) and the line under the
// picture. No Qt: the desktop renderer and the browser build both use it.

#include <cstdint>
#include <functional>
#include <string>

#include "diagram/Picture.h"
#include "vcl/Graphics.h"

namespace hasse {

struct WebPicture {
    std::string svg;      // the <svg> element
    std::string data;     // a JSON object for the viewer
    std::string caption;  // "N = 360 = 2³ · 3² · 5: 24 divisors on 7 levels"
};

// Draws the plain display through a page canvas; `measure` measures the text
// and `ascent` gives the baseline's depth in a text cell for a font size. The
// page lights what the highlight lights itself, so the SVG is always the plain
// press.
WebPicture DrawWebPicture(const Picture& picture, vcl::TCanvas& measure,
                          const std::function<int(int fontSize)>& ascent);

// "N = 360 = 2³ · 3² · 5: 24 divisors on 7 levels", counting the labels drawn.
std::string CaptionOf(std::int32_t N, const DivisorLevels& levels);

// A JSON string literal, safe inside an HTML script element.
std::string JsonString(const std::string& text);

}  // namespace hasse
