// hasse-render: draws a display of N into PNG, SVG or PDF, or traces it.
#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "render/Render.h"

int main(int argc, char** argv) {
    // A renderer needs fonts, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return hasse::RunRender(args, std::cout, std::cerr);
}
