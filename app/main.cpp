// The window program: one form, run until it is closed.
#include <QGuiApplication>
#include <QIcon>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "Hasse/Hasse.h"
#include "vcl/Forms.h"

namespace {

constexpr const char* kNoDisplay =
    "hasse: needs a graphical display, and none was found; hasse-render draws the diagrams into files\n";

constexpr const char* kHelp =
    "usage: hasse [Qt options]\n"
    "       hasse --help|--version\n"
    "Opens a window that draws the Hasse diagram of the positive divisors of an\n"
    "integer N. It needs a graphical display; hasse-render draws the same displays\n"
    "into files.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "Qt's options, such as -platform NAME and -display DISPLAY, are understood.\n";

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

// While Qt opens its platform, a display that is named but cannot be reached
// is fatal; its messages are held back and the one line above said instead.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
QtMessageHandler previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.emplace_back(type, message);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("hasse " HASSE_VERSION "\n", stdout);
            return 0;
        }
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
