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
// first, each raw deflate in base64 as the page's viewer unpacks them;
// `still` is a PNG of the display in base64, what the page shows without script.
std::string HtmlPage(const WebPicture& picture, const std::string& title, const std::vector<std::string>& packed,
                     const std::string& still);

}  // namespace hasse
