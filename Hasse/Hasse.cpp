#include "Hasse/Hasse.h"

#include "diagram/Display.h"
#include "vcl/SysUtils.h"

TForm1* Form1 = nullptr;

namespace {

struct ControlDesign {
    int left, top, width, height;
    const char* caption;
    const char* hint;
};

// Design-time bounds; FormResize replaces them on every resize.
constexpr ControlDesign kEdit1 = {568, 24, 89, 33, "210", "N, the number whose divisors are drawn"};
// The captions stay as designed; the hints say in English what each button draws.
constexpr ControlDesign kButtons[7] = {
    {568, 80, 75, 41, "表示", "Level rows, plain numbers"},
    {568, 136, 75, 41, "表示２", "Level rows, numbers in boxes"},
    {568, 200, 75, 41, "表示３", "Prime lattice, oblique projection, plain numbers"},
    {568, 264, 75, 41, "表示４", "Prime lattice, oblique projection, numbers in boxes"},
    {568, 328, 75, 41, "表示５", "Prime lattice, 45-degree projection, plain numbers"},
    {568, 384, 75, 41, "表示６", "Prime lattice, 45-degree projection, numbers in boxes"},
    {568, 488, 75, 41, "画面色設定", "Choose the screen colour"},
};

}  // namespace

TForm1::TForm1()
    : Edit1_(*this), Button1_(*this), Button2_(*this), Button3_(*this), Button4_(*this), Button5_(*this),
      Button6_(*this), Button7_(*this), ColorDialog1_(*this) {
    Edit1 = &Edit1_;
    Button1 = &Button1_, Button2 = &Button2_, Button3 = &Button3_, Button4 = &Button4_;
    Button5 = &Button5_, Button6 = &Button6_, Button7 = &Button7_;
    ColorDialog1 = &ColorDialog1_;

    SetCaption("Hasse diagram for the positive divisors of an integer by Vemtarsk");
    SetFont({"Tahoma", -11, vcl::clWindowText});
    SetColor(vcl::clBtnFace);
    Position = vcl::poDesktopCenter;

    Edit1->SetFont({"Tahoma", -21, vcl::clWindowText});
    Edit1->SetBounds(kEdit1.left, kEdit1.top, kEdit1.width, kEdit1.height);
    Edit1->SetText(kEdit1.caption);
    Edit1->SetHint(kEdit1.hint);
    const auto buttons = Buttons();
    for (int k = 0; k < 7; ++k) {
        buttons[k]->SetBounds(kButtons[k].left, kButtons[k].top, kButtons[k].width, kButtons[k].height);
        buttons[k]->SetCaption(kButtons[k].caption);
        buttons[k]->SetHint(kButtons[k].hint);
    }

    Button1->OnClick = [this](vcl::TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](vcl::TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](vcl::TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](vcl::TObject* s) { Button4Click(s); };
    Button5->OnClick = [this](vcl::TObject* s) { Button5Click(s); };
    Button6->OnClick = [this](vcl::TObject* s) { Button6Click(s); };
    Button7->OnClick = [this](vcl::TObject* s) { Button7Click(s); };
    Edit1->OnReturn = [this](vcl::TObject* s) { Edit1Return(s); };
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnResize = [this](vcl::TObject* s) { FormResize(s); };

    SetClientWidth(704);
    SetClientHeight(600);
}

std::array<vcl::TButton*, 7> TForm1::Buttons() const {
    return {Button1, Button2, Button3, Button4, Button5, Button6, Button7};
}

void TForm1::FormCreate(vcl::TObject*) {
    Levels_ = hasse::DivisorLevels{};
    ScreenColor = vcl::clRed;
}

std::int32_t TForm1::BuildLevels() {
    const std::int32_t N = vcl::StrToInt(Edit1->Text());
    Levels_ = hasse::BuildLevels(N);
    return N;
}

void TForm1::PressDisplay(int display) {
    // A press counts for Enter even when the entry turns out bad.
    LastDisplay_ = display;
    const std::int32_t N = BuildLevels();
    hasse::DrawDisplay(*Form1->Canvas(), display, Levels_, N, (Form1->Width() * 6) / 7, Form1->Height(), ScreenColor);
}

void TForm1::Button1Click(vcl::TObject*) { PressDisplay(1); }
void TForm1::Button2Click(vcl::TObject*) { PressDisplay(2); }
void TForm1::Button3Click(vcl::TObject*) { PressDisplay(3); }
void TForm1::Button4Click(vcl::TObject*) { PressDisplay(4); }
void TForm1::Button5Click(vcl::TObject*) { PressDisplay(5); }
void TForm1::Button6Click(vcl::TObject*) { PressDisplay(6); }

void TForm1::Edit1Return(vcl::TObject*) { Buttons()[LastDisplay_ - 1]->Click(); }

void TForm1::Button7Click(vcl::TObject*) {
    if (!ColorDialog1->Execute()) return;
    ScreenColor = ColorDialog1->Color;
    Invalidate();
}

void TForm1::FormResize(vcl::TObject*) {
    const int Wd = Form1->Width();
    const int Ht = Form1->Height();
    const int L = (Wd * 6) / 7 + (Wd / 7) / 6;
    const int CW = ((Wd * 4) / 7) / 6;
    const int HT = (Ht - 80) / 13;
    const int HS = (Ht - 80) / 15;

    Edit1->SetLeft(L);
    Edit1->SetTop(40);
    Edit1->SetHeight(HT);
    Edit1->SetWidth(CW);
    const auto buttons = Buttons();
    const bool tall[7] = {true, false, true, true, false, false, false};
    for (int k = 1; k <= 7; ++k) {
        vcl::TButton* button = buttons[k - 1];
        button->SetLeft(L);
        button->SetTop((2 * k * Ht - 160 * k) / 15 + 40);
        button->SetWidth(CW);
        button->SetHeight(tall[k - 1] ? HT : HS);
    }

    vcl::TCanvas& canvas = *Form1->Canvas();
    canvas.Brush.Color = vcl::clBtnFace;
    canvas.Brush.Style = vcl::bsSolid;
    canvas.Rectangle(0, 0, (Wd * 6) / 7, Ht);
    Invalidate();
    canvas.Brush.Color = ScreenColor;
    canvas.Brush.Style = vcl::bsSolid;
    canvas.Rectangle(0, 0, (Form1->Width() * 6) / 7, Ht);
}
