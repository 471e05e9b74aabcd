// SPDX-License-Identifier: MIT
// hasse-render: draws displays of N into picture files, or traces them.
#include <malloc.h>
#include <unistd.h>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <istream>
#include <string>
#include <vector>

#include "cli/Process.h"
#include "cli/Render.h"
#include "cli/RenderArgs.h"
#include "vcl/QtCanvas.h"

namespace {

QtMessageHandler g_qtMessages = nullptr;

// An image Qt cannot allocate is the renderer's own message, "not enough
// memory to draw the WxH picture"; Qt's warning of it would come first. So
// would its warning of a device whose painter ran out of memory ending.
void LeaveOutImageMemoryWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("QImage: out of memory")) ||
                                 message.startsWith(QLatin1String("QPaintDevice: Cannot destroy paint device"))))
        return;
    if (g_qtMessages) g_qtMessages(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    // A run of many pictures allocates the same large buffers for each one:
    // keep the freed ones for the next instead of giving them back to the
    // system and faulting them in again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    const bool inputClosed = hasse::OpenIfClosed(STDIN_FILENO);
    hasse::OpenIfClosed(STDOUT_FILENO);
    hasse::OpenIfClosed(STDERR_FILENO);
    // A file grown past ulimit -f fails with "File too large" and is removed,
    // rather than the process ending with its staged files left.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that has gone (| head -1) fails a write with "Broken pipe", so
    // that the picture whose trace it was is dropped as on a full disk,
    // rather than the process ending with its staged files left.
    std::signal(SIGPIPE, SIG_IGN);
    const hasse::ParsedArgs parsed = hasse::ParseRenderArgs(std::vector<std::string>(argv + 1, argv + argc));
    hasse::FdInput inputBuffer(inputClosed);
    std::istream input(&inputBuffer);
    input.exceptions(std::ios::badbit);  // a failed read reaches the list of N with its reason
    const char* term = std::getenv("TERM");
    const hasse::RenderStreams streams{&input, isatty(STDERR_FILENO) == 1,
                                       term == nullptr || std::strcmp(term, "dumb") == 0, hasse::TerminalColumns};
    // Help, the version and usage errors are answered before Qt starts.
    if (parsed.action != hasse::ParsedArgs::Action::Draw)
        return hasse::RunRender(parsed, std::cout, std::cerr, streams);
    // A renderer needs fonts, never a screen: offscreen whatever the session
    // asks for, so that no missing or unreachable display can stop it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hasse::EndOnSignalsCleanly();
    // Qt's start-up looks for a Flatpak marker in the session's runtime
    // directory and warns on standard error when there is none; outside a
    // session (cron, ssh, containers) give it an empty private one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // In TMPDIR, or in /tmp when TMPDIR is not ours to write.
        const char* tmp = std::getenv("TMPDIR");
        for (const std::string& base : {std::string(tmp && *tmp ? tmp : "/tmp"), std::string("/tmp")}) {
            std::string folder = base + "/hasse-render-XXXXXX";
            if (!::mkdtemp(folder.data())) continue;
            hasse::SetRuntimeFolder(folder);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QString::fromStdString(folder)));
            break;
        }
    }
    g_qtMessages = qInstallMessageHandler(LeaveOutImageMemoryWarnings);
    vcl::UseFileFontConfig();
    // Qt is shown none of the arguments, which are all ours: it would read
    // "--display 2" or "-- -platform x" as its own options.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    new QGuiApplication(qtArgc, qtArgv);  // never destroyed: see the exit below
    const int status = hasse::RunRender(parsed, std::cout, std::cerr, streams);
    // Every file is written and committed by now. Tearing Qt down (plugins,
    // font database) would cost a script drawing hundreds of pictures a few
    // milliseconds each, so only what outlives the process is cleaned up.
    hasse::RemoveRuntimeFolder();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
