// SPDX-License-Identifier: MIT
// hasse-render: draws a display of N into a picture file, or traces it.
#include <malloc.h>
#include <unistd.h>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/Render.h"
#include "cli/RenderArgs.h"
#include "vcl/QtCanvas.h"

int main(int argc, char** argv) {
    // A run of many pictures allocates the same large buffers for each one:
    // keep the freed ones for the next instead of giving them back to the
    // system and faulting them in again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    const hasse::ParsedArgs parsed = hasse::ParseRenderArgs(std::vector<std::string>(argv + 1, argv + argc));
    const hasse::RenderStreams streams{&std::cin, isatty(STDERR_FILENO) == 1};
    // Help, the version and usage errors are answered before Qt starts.
    if (parsed.action != hasse::ParsedArgs::Action::Draw)
        return hasse::RunRender(parsed, std::cout, std::cerr, streams);
    // A renderer needs fonts, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's start-up looks for a Flatpak marker in the session's runtime
    // directory and warns on standard error when there is none; outside a
    // session (cron, ssh, containers) give it an empty private one.
    std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir.emplace();
        if (runtimeDir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    vcl::UseFileFontConfig();
    new QGuiApplication(argc, argv);  // never destroyed: see the exit below
    const int status = hasse::RunRender(parsed, std::cout, std::cerr, streams);
    // Every file is written and committed by now. Tearing Qt down (plugins,
    // font database) would cost a script drawing hundreds of pictures a few
    // milliseconds each, so only what outlives the process is cleaned up.
    runtimeDir.reset();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
