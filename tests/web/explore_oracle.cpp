// SPDX-License-Identifier: MIT
// What the window answers for a picture, for the browser tests to hold the
// page to: each label's neighbours under the arrow keys, walked over the
// window's map of the picture (text measured by the Qt canvas, as
// hasse-render measures it), and the role each label takes in a highlight.
//
//   explore_oracle N DISPLAY WxH [D,E ...]
//
// prints {"labels":[v...],"walk":[[up,down,left,right]...]}: the labels in
// drawing order and the value each arrow takes the focus to (the label
// itself when none); or, given highlights D,E, {"labels":[...],"roles":[[r...]...]}
// with the role of each label in each (0 none, 1 divisor, 2 multiple, 3 both).
#include <QGuiApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "diagram/HighlightRoles.h"
#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "explore/KeyWalk.h"
#include "vcl/CanvasFont.h"
#include "vcl/QtCanvas.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: explore_oracle N DISPLAY WxH [D,E ...]\n";
        return 2;
    }
    const std::int32_t N = std::stoi(argv[1]);
    const int display = std::stoi(argv[2]);
    int width = 0, height = 0;
    if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2) return 2;
    vcl::UseFileFontConfig();
    const QGuiApplication app(argc, argv);
    const hasse::Picture picture = hasse::PictureOf(display, N, width, height);
    vcl::TQtCanvas measure;
    const hasse::PictureMap map = hasse::MapPicture(picture, measure);

    std::string out = "{\"labels\":[";
    for (std::size_t i = 0; i < map.Labels().size(); ++i) out += (i ? "," : "") + std::to_string(map.Labels()[i].value);
    if (argc == 4) {
        out += "],\"walk\":[";
        const hasse::Walk walks[] = {hasse::Walk::Up, hasse::Walk::Down, hasse::Walk::Left, hasse::Walk::Right};
        for (std::size_t i = 0; i < map.Labels().size(); ++i) {
            out += i ? ",[" : "[";
            for (int k = 0; k < 4; ++k)
                out += (k ? "," : "") +
                       std::to_string(hasse::WalkFrom(map, picture.Levels(), map.Labels()[i].value, walks[k]));
            out += "]";
        }
    } else {
        out += "],\"roles\":[";
        for (int a = 4; a < argc; ++a) {
            hasse::Highlight lit;
            if (std::sscanf(argv[a], "%d,%d", &lit.d, &lit.e) < 1) return 2;
            out += a > 4 ? ",[" : "[";
            for (std::size_t i = 0; i < map.Labels().size(); ++i)
                out += (i ? "," : "") + std::to_string(static_cast<int>(hasse::LabelRole(lit, map.Labels()[i].value)));
            out += "]";
        }
    }
    std::cout << out << "]}\n";
    return 0;
}
