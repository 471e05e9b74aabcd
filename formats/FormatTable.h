// SPDX-License-Identifier: MIT
#pragma once
// Every picture format once, with its file name extension and the words the
// save dialog offers it by. No Qt, so that the generator of the manual and the
// completion reads it too; Formats.cpp gives each format its writer.

#include <iterator>
#include <string>

#include "vcl/Words.h"

namespace hasse {

// Tex is a TikZ picture; Dot the divisor graph for Graphviz, pinned where the
// labels are; Html a self-contained interactive web page.
enum class PictureFormat { Png, Svg, Pdf, Tex, Dot, Html };

struct FormatName {
    PictureFormat format;
    const char* extension;
    const char* description;  // in English; the window shows it translated
};

// In the order the save dialog lists them.
inline constexpr FormatName kFormats[] = {
    {PictureFormat::Png, ".png", VCL_TRANSLATE_NOOP("TForm1", "PNG image")},
    {PictureFormat::Svg, ".svg", VCL_TRANSLATE_NOOP("TForm1", "SVG drawing")},
    {PictureFormat::Pdf, ".pdf", VCL_TRANSLATE_NOOP("TForm1", "PDF document")},
    {PictureFormat::Tex, ".tex", VCL_TRANSLATE_NOOP("TForm1", "TeX (TikZ picture)")},
    {PictureFormat::Dot, ".dot", VCL_TRANSLATE_NOOP("TForm1", "DOT (Graphviz)")},
    {PictureFormat::Html, ".html", VCL_TRANSLATE_NOOP("TForm1", "Web page")},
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
