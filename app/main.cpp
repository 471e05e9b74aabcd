// SPDX-License-Identifier: MIT
// The window program: one form, run until it is closed.
#include <QGuiApplication>
#include <QIcon>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Hasse/Hasse.h"
#include "vcl/Forms.h"

namespace {

constexpr const char* kNoDisplay =
    "hasse: needs a graphical display, and none was found; hasse-render draws the diagrams into files\n";

constexpr const char* kUsage =
    "usage: hasse [Qt options]\n"
    "       hasse -h|--help|--version\n";

constexpr const char* kHelp =
    "Opens a window that draws the Hasse diagram of the positive divisors of an\n"
    "integer N. It needs a graphical display; hasse-render draws the same displays\n"
    "into files.\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "Qt's options, such as -platform NAME and -display DISPLAY, are understood.\n";

constexpr const char* kVersion = "hasse " HASSE_VERSION
                                 "\n"
                                 "Copyright (C) 2026 The Hasse developers\n"
                                 "License MIT: <https://opensource.org/licenses/MIT>\n";

// The options of every Qt application (QGuiApplication's, QApplication's and
// the X11 platform's), each with whether it takes a value; hasse has no
// others, so anything else is refused before Qt starts.
struct QtOption {
    const char* name;
    bool value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"title", true},           {"name", true},
    {"visual", true},          {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

// Checks the arguments against Qt's options: empty when they are all Qt's,
// else what is wrong. Qt takes -name and --name alike, and -name=VALUE.
std::string UsageError(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with('-') || arg == "-" || arg == "--")
            return "hasse takes no file or number: " + std::string(arg);
        std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        name = name.substr(0, equals);
        const QtOption* option = nullptr;
        for (const QtOption& candidate : kQtOptions)
            if (name == candidate.name) option = &candidate;
        if (!option) return "unknown option " + std::string(arg);
        if (option->value && !inlineValue && ++i == argc) return std::string(arg) + " needs a value";
    }
    return {};
}

// Writes the whole text to standard output: false when it could not be
// written (a full disk, a closed pipe).
bool Print(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0; }

int Answer(const char* first, const char* second = "") {
    if (Print(first) && Print(second)) return 0;
    std::fputs("hasse: cannot write to standard output\n", stderr);
    return 1;
}

// The platform Qt would open, from -platform or QT_QPA_PLATFORM; empty when
// Qt chooses it (X11 or Wayland on a desktop).
std::string_view ChosenPlatform(int argc, char** argv, bool& displayArgument) {
    std::string_view platform;
    if (const char* fromEnvironment = std::getenv("QT_QPA_PLATFORM")) platform = fromEnvironment;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) platform = argv[i + 1];
        if (std::strcmp(argv[i], "-display") == 0) displayArgument = true;
    }
    return platform.substr(0, platform.find(':'));
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// A desktop platform with no display to talk to: Qt would abort with a
// message about plugins, so say what is missing instead.
bool NoDisplay(int argc, char** argv) {
    bool displayArgument = false;
    const std::string_view platform = ChosenPlatform(argc, argv, displayArgument);
    if (platform.empty()) return !displayArgument && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
    if (platform == "xcb") return !displayArgument && !Set("DISPLAY");
    if (platform.starts_with("wayland")) return !Set("WAYLAND_DISPLAY");
    return false;  // offscreen, vnc, eglfs... need no display of ours
}

// While Qt opens its platform its messages are held back. When it cannot,
// which is fatal, a display named that nobody serves is the line above; any
// other reason (a platform plugin missing, or one that fails) is said as Qt
// gives it, in one line.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
QtMessageHandler previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        QString reason;
        for (const auto& [heldType, held] : heldMessages) {
            if (held.contains("could not connect to display")) {
                std::fputs(kNoDisplay, stderr);
                std::fflush(stderr);
                std::_Exit(1);
            }
            if (heldType != QtDebugMsg && heldType != QtInfoMsg) reason += (reason.isEmpty() ? "" : "; ") + held;
        }
        // Qt's own last words: the plugins there are.
        const QString available = message.section("Available platform plugins are:", 1).trimmed();
        if (!available.isEmpty())
            reason += QString(reason.isEmpty() ? "" : "; ") + "the platforms there are: " + available;
        if (reason.isEmpty()) reason = message.simplified();
        std::fprintf(stderr, "hasse: cannot open the window: %s\n", reason.simplified().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.emplace_back(type, message);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return Answer(kUsage, kHelp);
        if (std::strcmp(argv[i], "--version") == 0) return Answer(kVersion);
    }
    if (const std::string error = UsageError(argc, argv); !error.empty()) {
        std::fprintf(stderr, "hasse: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (NoDisplay(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    previousHandler = qInstallMessageHandler(HoldMessage);
    vcl::TApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const auto& [type, message] : heldMessages) qt_message_output(type, QMessageLogContext(), message);
    heldMessages.clear();

    // Lets the desktop match the window to its menu entry; the icon is the
    // installed one (none when run from the build tree).
    QGuiApplication::setDesktopFileName(QStringLiteral(HASSE_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(HASSE_APP_ID)));
    try {
        vcl::Application->Initialize();
        vcl::Application->MainFormOnTaskBar = true;
        vcl::Application->CreateForm(Form1);
        vcl::Application->Run();
    } catch (const vcl::Exception& error) {
        vcl::Application->ShowException(error);
    } catch (...) {
        // Anything that is not one of our exceptions is shown with no message.
        vcl::Application->ShowException(vcl::Exception(""));
    }
    return 0;
}
