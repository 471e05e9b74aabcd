// SPDX-License-Identifier: MIT
#pragma once
// A whole self-contained web page of one picture: the SVG, the viewer's
// style sheet and script, the Tahoma digits, and a security policy that
// lets the page load nothing from anywhere.

#include <string>

#include "page/WebPicture.h"

namespace hasse {

std::string HtmlPage(const WebPicture& picture, const std::string& title);

}  // namespace hasse
