// SPDX-License-Identifier: MIT
#include "render/HtmlPage.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

#include "render/PageCanvas.h"
#include "render/page_assets.h"

namespace hasse {

// Compresses with libdeflate's raw deflate, with no zlib or gzip wrapper, then base64-encodes the
// result by hand with '=' padding, so the output length is always a multiple of four.
std::string DeflatedBase64(const std::string& bytes) {
    // Level 9 is libdeflate's strongest setting; the function-pointer deleter frees the compressor
    // on every way out, including the throw below.
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(9), libdeflate_free_compressor);
    if (!compressor) throw std::bad_alloc();
    // Sizing the buffer to libdeflate's bound means the compression cannot run out of room, so the
    // size it returns is the real length and is used at once to trim the buffer.
    std::string packed(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()), '\0');
    packed.resize(libdeflate_deflate_compress(compressor.get(), bytes.data(), bytes.size(), packed.data(), packed.size()));
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each three bytes, rounded up: 4 packed bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    out.reserve((packed.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        // n is 3 except in the last group, where it is 1 or 2 and the missing bytes are read as
        // zeros.
        const std::size_t n = std::min<std::size_t>(3, packed.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(packed[i + k]) : 0u);
        // Group of n bytes yields n + 1 digits and 4 - (n + 1) '=' signs: for n = 1 the bits
        // 18..23 and 12..17 give two digits, then "==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[v >> (18 - 6 * k) & 0x3F] : '=';
    }
    return out;
}

// Builds the page as one string in a fixed order: head with policy, title and style, the viewer's
// empty elements and caption, the JSON data, the packed layouts, and the script last, after every
// element it may look for.
std::string HtmlPage(const WebPicture& picture, const std::string& title, const std::vector<std::string>& layouts) {
    // The style and the script are the ones hashed in the policy, byte for
    // byte; everything that varies is in the SVG and the inert data block.
    std::string page = "<!DOCTYPE html>\n<!-- SPDX-License-Identifier: MIT -->\n<!-- ";
    page += page_assets::kFontNotice;
    page += " -->\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    page += page_assets::kPolicy;
    page += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
            XmlEscaped(title) + "</title>\n<style>";
    page += page_assets::kStyle;
    page += "</style>\n</head>\n<body>\n<main>\n";
    page += "<div class=\"hasse-view\" role=\"group\" aria-label=\"" + XmlEscaped(title) +
            "\">\n<div class=\"hasse-stage\"></div>\n<div class=\"hasse-tip\" role=\"tooltip\" hidden></div>\n";
    // The line under the picture is the page's heading.
    page += "<h1 class=\"hasse-caption\">" + XmlEscaped(picture.caption) + "</h1>\n";
    page += "<p class=\"hasse-status\" aria-live=\"polite\"></p>\n</div>\n</main>\n";
    page += "<script type=\"application/json\" id=\"hasse-data\">" + picture.data + "</script>\n";
    // Each zoom step's layout, drawn by the renderer and packed.
    page += "<script type=\"application/octet-stream\" id=\"hasse-layouts\">";
    // Layouts are packed in the order given, separated by single spaces, so the k-th word is
    // layouts[k]; an empty vector leaves the element empty.
    for (std::size_t k = 0; k < layouts.size(); ++k) page += (k ? " " : "") + DeflatedBase64(layouts[k]);
    page += "</script>\n<script>";
    page += page_assets::kScript;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

}  // namespace hasse
