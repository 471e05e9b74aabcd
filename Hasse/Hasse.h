#pragma once
// The main window: an input box for N, six display buttons and the screen
// colour button. Each display rebuilds the divisor levels of N and draws them
// on the left six-sevenths of the window.

#include <array>
#include <cstdint>

#include "lattice/DivisorLevels.h"
#include "vcl/Forms.h"

class TForm1 : public vcl::TForm {
public:
    TForm1();

    vcl::TEdit* Edit1;
    vcl::TButton* Button1;
    vcl::TButton* Button2;
    vcl::TButton* Button3;
    vcl::TButton* Button4;
    vcl::TButton* Button5;
    vcl::TButton* Button6;
    vcl::TButton* Button7;
    vcl::TColorDialog* ColorDialog1;

    void Button1Click(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);
    void Button7Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void Button4Click(vcl::TObject* Sender);
    void Button5Click(vcl::TObject* Sender);
    void Button6Click(vcl::TObject* Sender);
    void FormResize(vcl::TObject* Sender);
    // Enter in Edit1 presses the display last pressed, Display 1 before any.
    void Edit1Return(vcl::TObject* Sender);

    // The levels of the last good entry; a bad entry leaves them as they were.
    const hasse::DivisorLevels& Levels() const { return Levels_; }
    vcl::TColor GetScreenColor() const { return ScreenColor; }
    int LastDisplay() const { return LastDisplay_; }

private:
    // Reads N from Edit1 and rebuilds the levels; a bad entry throws
    // EConvertError before anything has changed.
    std::int32_t BuildLevels();
    void PressDisplay(int display);
    std::array<vcl::TButton*, 7> Buttons() const;

    vcl::TEdit Edit1_;
    vcl::TButton Button1_, Button2_, Button3_, Button4_, Button5_, Button6_, Button7_;
    vcl::TColorDialog ColorDialog1_;
    hasse::DivisorLevels Levels_;
    vcl::TColor ScreenColor = vcl::clRed;
    int LastDisplay_ = 1;
};

extern TForm1* Form1;
