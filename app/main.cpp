// The window program: one form, run until it is closed.
#include <QGuiApplication>
#include <QIcon>

#include "Hasse/Hasse.h"
#include "vcl/Forms.h"

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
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
