// SPDX-License-Identifier: MIT
#include "page/HtmlPage.h"

#include "page/PageCanvas.h"
#include "page/page_assets.h"

namespace hasse {

HtmlPageParts HtmlPageAround(const WebPicture& picture, const std::string& title,
                             const std::vector<std::string>& layouts) {
    // The style and the script are the ones hashed in the policy, byte for
    // byte; everything that varies is in the SVG and the inert data block.
    // The page is MIT but for the Tahoma subset in its style sheet, LGPL as
    // its notice says (the tag is split so that licence scanners of this
    // source do not take it for the source's own).
    std::string page =
        "<!DOCTYPE html>\n<!-- SPDX-"
        "License-Identifier: MIT AND LGPL-2.1-or-later -->\n<!-- ";
    page += page_assets::kFontNotice;
    page += " -->\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    page += page_assets::kPolicy;
    page += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
            XmlEscaped(title) + "</title>\n<link rel=\"icon\" href=\"" + std::string(page_assets::kIcon) +
            "\">\n<style>";
    page += page_assets::kStyle;
    page += "</style>\n</head>\n<body>\n<main>\n";
    page += "<div class=\"hasse-view\" role=\"group\" aria-label=\"" + XmlEscaped(title) +
            "\">\n<div class=\"hasse-stage\">";
    // An empty picture of the drawing area's size until the viewer draws, so that nothing moves then.
    const std::string w = std::to_string(picture.width), h = std::to_string(picture.height);
    page += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"hasse-svg\" width=\"" + w + "\" height=\"" + h +
            "\" viewBox=\"0 0 " + w + " " + h + "\"></svg>";
    // Without script the page shows the display as the PNG draws it, over that empty picture.
    page += "<noscript><img class=\"hasse-still\" src=\"data:image/png;base64,";
    HtmlPageParts parts{std::move(page), {}};
    std::string& rest = parts.after;
    rest = "\" width=\"" + w + "\" height=\"" + h + "\" alt=\"" + XmlEscaped(title) + "\"></noscript>";
    rest += "</div>\n<div class=\"hasse-tip\" role=\"tooltip\" hidden></div>\n";
    // The line under the picture is the page's heading.
    rest += "<h1 class=\"hasse-caption\">" + XmlEscaped(picture.caption) + "</h1>\n";
    rest += "<p class=\"hasse-status\" aria-live=\"polite\"></p>\n</div>\n</main>\n";
    rest += "<script type=\"application/json\" id=\"hasse-data\">" + picture.data + "</script>\n";
    // Each zoom step's layout, drawn by the renderer, packed.
    rest += "<script type=\"application/octet-stream\" id=\"hasse-layouts\">";
    for (std::size_t k = 0; k < layouts.size(); ++k) {
        if (k) rest += ' ';
        rest += layouts[k];
    }
    rest += "</script>\n<script>";
    rest += page_assets::kScript;
    rest += "</script>\n</body>\n</html>\n";
    return parts;
}

}  // namespace hasse
