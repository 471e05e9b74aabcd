// SPDX-License-Identifier: MIT
// hasse-render-doc TEMPLATE OUTPUT: fills a template with what the option
// table says, at build time. %%SYNOPSIS%%, %%OPTIONS%% (the manual page's,
// in scdoc), %%OPTION_WORDS%%, %%DISPLAY_WORDS%% and %%OUT_PATTERNS%% (the
// completion's option words, what --display takes and the case patterns of
// --out's file names) are replaced.
#include <string>

#include "app/DocTemplate.h"
#include "cli/RenderOptions.h"
#include "formats/FormatTable.h"

namespace {

void ReplaceAll(std::string& text, const std::string& marker, const std::string& with) {
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
        text.replace(at, marker.size(), with);
}

// "*.png | *.svg | ...", for a case statement over lower-cased names.
std::string OutPatterns() {
    std::string patterns;
    for (const hasse::FormatName& format : hasse::kFormats)
        patterns += (patterns.empty() ? "*" : " | *") + std::string(format.extension);
    return patterns;
}

}  // namespace

int main(int argc, char** argv) {
    return hasse::FillTemplate(argc, argv, "hasse-render-doc", [](std::string& text) -> std::string {
        ReplaceAll(text, "%%SYNOPSIS%%\n", hasse::RenderManualSynopsis());
        ReplaceAll(text, "%%OPTIONS%%\n", hasse::RenderManualOptions());
        ReplaceAll(text, "%%OPTION_WORDS%%", hasse::RenderOptionWords());
        ReplaceAll(text, "%%DISPLAY_WORDS%%", hasse::RenderDisplayWords());
        ReplaceAll(text, "%%OUT_PATTERNS%%", OutPatterns());
        return {};
    });
}
