// The window program: one form, run until it is closed.
#include "Hasse/Hasse.h"
#include "vcl/Forms.h"

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
    try {
        vcl::Application->Initialize();
        vcl::Application->MainFormOnTaskBar = true;
        vcl::Application->CreateForm(Form1);
        vcl::Application->Run();
    } catch (const std::exception& error) {
        vcl::Application->ShowException(error);
    } catch (...) {
        vcl::Application->ShowException(vcl::Exception(""));
    }
    return 0;
}
