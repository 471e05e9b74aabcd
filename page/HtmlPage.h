// SPDX-License-Identifier: MIT
#pragma once
// A whole self-contained web page of one picture: the SVG, the viewer's
// style sheet and script, the Tahoma digits, and a security policy that
// lets the page load nothing from anywhere.

#include <string>
#include <vector>

#include "page/WebPicture.h"

namespace hasse {

// `packed` are the picture's layouts at the zoom steps, kZoomSteps[0]
// first, each raw deflate in base64 as the page's viewer unpacks them. The
// page is given in two parts, around a PNG of the display in base64, what the
// page shows without script: the largest part by far, which the caller writes
// between them without another copy of the page.
struct HtmlPageParts {
    std::string before, after;
};
HtmlPageParts HtmlPageAround(const WebPicture& picture, const std::string& title,
                             const std::vector<std::string>& packed);

}  // namespace hasse
