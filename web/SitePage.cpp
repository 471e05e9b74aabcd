// SPDX-License-Identifier: MIT
// hasse-site-page TEMPLATE OUTPUT: the site's page with its display buttons,
// one for each display of the displays' table (diagram/DisplayNames.h), in
// place of the template's <!--DISPLAY_BUTTONS--> line. Built with the site and
// run at build time by node, which gives it the files (NODERAWFS).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "diagram/DisplayNames.h"
#include "page/PageCanvas.h"
#include "vcl/Words.h"

namespace {

// The buttons in the order of the displays, each on a line of its own at
// `indent`: the caption as the window's, the hint as its title, and for a
// screen reader which display it is and what it draws.
std::string DisplayButtons(const std::string& indent) {
    std::string lines;
    for (int k = 1; k <= hasse::kDisplayCount; ++k) {
        const hasse::DisplayName& name = hasse::kDisplayNames[k - 1];
        const std::string number = std::to_string(k);
        lines += indent + "<button type=\"button\" data-display=\"" + number + "\" title=\"" +
                 hasse::XmlEscaped(name.hint) + "\"><span lang=\"ja\">" + hasse::XmlEscaped(name.caption) +
                 "</span><span class=\"hasse-hidden\">: display " + number + ", " +
                 hasse::XmlEscaped(vcl::InRunningText(name.hint)) + "</span></button>\n";
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: hasse-site-page TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::cerr << "hasse-site-page: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string page = buffer.str();
    const std::string marker = "<!--DISPLAY_BUTTONS-->\n";
    const auto at = page.find(marker);
    if (at == std::string::npos) {
        std::cerr << "hasse-site-page: " << argv[1] << " has no " << marker;
        return 1;
    }
    const auto lineStart = page.rfind('\n', at) + 1;
    page.replace(lineStart, at + marker.size() - lineStart, DisplayButtons(page.substr(lineStart, at - lineStart)));
    std::ofstream out(argv[2], std::ios::trunc);
    out << page;
    if (!out.flush()) {
        std::cerr << "hasse-site-page: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
