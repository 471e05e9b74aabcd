// SPDX-License-Identifier: MIT
#pragma once
// A whole self-contained web page of one picture: the SVG, the viewer's
// style sheet and script, the Tahoma digits, and a security policy that
// lets the page load nothing from anywhere.

#include <string>
#include <vector>

#include "render/WebPicture.h"

namespace hasse {

// `layouts` are the picture's layouts at the zoom steps, kWebZoomSteps[0] first.
std::string HtmlPage(const WebPicture& picture, const std::string& title, const std::vector<std::string>& layouts);

// Raw deflate of `bytes` in base64, as the page's viewer unpacks a layout.
std::string DeflatedBase64(const std::string& bytes);

}  // namespace hasse
