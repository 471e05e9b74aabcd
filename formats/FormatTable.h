// SPDX-License-Identifier: MIT
#pragma once
// Every picture format once, with its file name extension. No Qt, so that the
// generator of the manual and the completion reads it too; Formats.cpp gives
// each format its writer, and the form the words its save dialog offers it by.

#include <iterator>
#include <string>

namespace hasse {

// Tex is a TikZ picture; Dot the divisor graph for Graphviz, pinned where the
// labels are; Html a self-contained interactive web page.
enum class PictureFormat { Png, Svg, Pdf, Tex, Dot, Html };

struct FormatName {
    PictureFormat format;
    const char* extension;
};

inline constexpr FormatName kFormats[] = {
    {PictureFormat::Png, ".png"}, {PictureFormat::Svg, ".svg"}, {PictureFormat::Pdf, ".pdf"},
    {PictureFormat::Tex, ".tex"}, {PictureFormat::Dot, ".dot"}, {PictureFormat::Html, ".html"},
};

// The extensions in words, the last two joined by `last`: ".png, .svg, .pdf,
// .tex, .dot or .html" for " or ".
inline std::string ExtensionList(const std::string& last) {
    std::string list;
    const int count = static_cast<int>(std::size(kFormats));
    for (int k = 0; k < count; ++k) {
        if (k > 0) list += k == count - 1 ? last : ", ";
        list += kFormats[k].extension;
    }
    return list;
}

}  // namespace hasse
