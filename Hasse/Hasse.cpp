// SPDX-License-Identifier: MIT
#include "Hasse/Hasse.h"

#include <functional>
#include <string>
#include <vector>

#include "Hasse/FormKeys.h"
#include "Hasse/FormWords.h"
#include "diagram/Display.h"
#include "vcl/SysUtils.h"

TForm1* Form1 = nullptr;

namespace {

struct ControlDesign {
    int left, top, width, height;
    bool tall;  // resized to the tall height, else to the short one (see FormResize)
};

// Design-time bounds; FormResize replaces them on every resize.
constexpr ControlDesign kEdit1 = {568, 24, 89, 33, true};
constexpr const char* kEdit1Hint = QT_TRANSLATE_NOOP("TForm1", "N, the number whose divisors are drawn");
// The display buttons, then the colour button.
constexpr ControlDesign kButtons[TForm1::kButtonCount] = {
    {568, 80, 75, 41, true},   {568, 136, 75, 41, false}, {568, 200, 75, 41, true},  {568, 264, 75, 41, true},
    {568, 328, 75, 41, false}, {568, 384, 75, 41, false}, {568, 488, 75, 41, false},
};
// The display buttons' captions and hints are the displays' names; the hints
// say in English what each button draws. This is the colour button's.
constexpr hasse::DisplayName kColorButton = {"画面色設定", QT_TRANSLATE_NOOP("TForm1", "Choose the screen colour")};

// The column of controls right of the drawing area; FormResize gives the formula.
constexpr int kColumnTop = 40;         // Edit1's top, and where the buttons' steps start
constexpr int kColumnMargins = 80;     // taken off the form's height before it is shared out
constexpr int kButtonPitchParts = 15;  // button k is 2k parts down; a short control one part high
constexpr int kTallParts = 13;         // a tall control is one of these parts high

using form_words::T;
using vcl::Format;

}  // namespace

TForm1::TForm1()
    : edit1_(*this), button1_(*this), button2_(*this), button3_(*this), button4_(*this), button5_(*this),
      button6_(*this), button7_(*this), colorDialog1_(*this), drawingArea1_(*this), saveDialog1_(*this) {
    Edit1 = &edit1_;
    Button1 = &button1_;
    Button2 = &button2_;
    Button3 = &button3_;
    Button4 = &button4_;
    Button5 = &button5_;
    Button6 = &button6_;
    Button7 = &button7_;
    ColorDialog1 = &colorDialog1_;
    DrawingArea1 = &drawingArea1_;
    PopupMenu1 = &popupMenu1_;
    SavePictureAs1 = &savePictureAs1_;
    CopyPicture1 = &copyPicture1_;
    WholeDrawing1 = &wholeDrawing1_;
    SaveDialog1 = &saveDialog1_;

    SetCaption("Hasse diagram for the positive divisors of an integer by Vemtarsk");
    SetFont({"Tahoma", -11, vcl::clWindowText});
    SetColor(vcl::clBtnFace);
    Position = vcl::poDesktopCenter;

    Edit1->SetFont({"Tahoma", -21, vcl::clWindowText});
    Edit1->SetBounds(kEdit1.left, kEdit1.top, kEdit1.width, kEdit1.height);
    Edit1->SetText("210");  // as designed
    Edit1->SetHint(T(kEdit1Hint));
    const auto buttons = Buttons();
    for (int k = 0; k < kButtonCount; ++k) {
        buttons[k]->SetBounds(kButtons[k].left, kButtons[k].top, kButtons[k].width, kButtons[k].height);
        const hasse::DisplayName& name = k < hasse::kDisplayCount ? hasse::kDisplayNames[k] : kColorButton;
        buttons[k]->SetCaption(name.caption);
        buttons[k]->SetHint(T(name.hint));
    }

    Button1->OnClick = [this](vcl::TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](vcl::TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](vcl::TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](vcl::TObject* s) { Button4Click(s); };
    Button5->OnClick = [this](vcl::TObject* s) { Button5Click(s); };
    Button6->OnClick = [this](vcl::TObject* s) { Button6Click(s); };
    Button7->OnClick = [this](vcl::TObject* s) { Button7Click(s); };
    Edit1->OnReturn = [this](vcl::TObject* s) { Edit1Return(s); };

    BindKeys();
    for (vcl::TMenuItem* item : {SavePictureAs1, CopyPicture1, WholeDrawing1}) {
        item->SetEnabled(false);  // until a display has been drawn
        PopupMenu1->Add(*item);
    }
    SavePictureAs1->OnClick = [this](vcl::TObject* s) { SavePictureAs1Click(s); };
    CopyPicture1->OnClick = [this](vcl::TObject* s) { CopyPicture1Click(s); };
    WholeDrawing1->OnClick = [this](vcl::TObject* s) { WholeDrawing1Click(s); };
    SetPopupMenu(PopupMenu1);
    OnContextPopup = [this](vcl::TObject* s, vcl::TPoint p, bool& handled) { FormContextPopup(s, p, handled); };
    SetUpSaveDialog();
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnResize = [this](vcl::TObject* s) { FormResize(s); };

    DrawingArea1->OnClick = [this](int x, int y, int shift) { ClickAt(x, y, shift); };
    DrawingArea1->OnHint = [this](int x, int y) { return HintAt(x, y); };
    DrawingArea1->OnItemAt = [this](int x, int y) { return Map().LabelAt(x, y) != nullptr; };
    DrawingArea1->OnViewMoved = [this] { DrawPicture(); };
    DrawingArea1->OnKey = [this](vcl::TAreaKey key, int shift) { return DrawingKey(key, shift); };
    Edit1->SetAccessibleName("N");
    tipWords_ = {T("%1 divisor"), T("%1 divisors"), T("cofactor %1 / %2 = %3"),
                 T("gcd(%1, %2) = %3, lcm(%1, %2) = %4")};
    DrawingArea1->OnAccessibleName = [this] {
        if (!havePicture_) return T("Hasse diagram");
        return Format(T("Hasse diagram of %1: %2 divisors on %3 levels"),
                      {vcl::IntToStr(picture_.N), vcl::IntToStr(static_cast<int>(Map().Labels().size())),
                       vcl::IntToStr(picture_.Levels().LevelCount())});
    };
    DrawingArea1->OnAccessibleCount = [this] { return havePicture_ ? static_cast<int>(Map().Labels().size()) : 0; };
    DrawingArea1->OnAccessibleItem = [this](int index) { return AccessibleItem(index); };
    DrawingArea1->OnAccessibleItemName = [this](int index) {
        const hasse::MapLabel& l = Map().Labels()[static_cast<std::size_t>(index)];
        // The tooltip's lines as one line, as a screen reader speaks a name.
        std::string name = hasse::DivisorTip(picture_.N, l.value, picture_.highlight, tipWords_);
        for (auto at = name.find('\n'); at != std::string::npos; at = name.find('\n', at)) name.replace(at, 1, ", ");
        return name;
    };
    // Tabbed into, the focus starts on N, at the top; clicked into, on the label clicked.
    DrawingArea1->OnFocusEnter = [this](bool byPointer) { ShowChange(Explore().FocusIn(byPointer)); };
    DrawingArea1->OnZoomWheel = [this](int steps, int x, int y) { ZoomAt(steps, x, y); };

    SetClientWidth(704);
    SetClientHeight(600);
}

vcl::TMenuItem* TForm1::MenuItemOf(hasse::FormCommand command) const {
    switch (command) {
        case hasse::FormCommand::SavePictureAs: return SavePictureAs1;
        case hasse::FormCommand::CopyPicture: return CopyPicture1;
        case hasse::FormCommand::WholeDrawing: return WholeDrawing1;
        default: return nullptr;
    }
}

void TForm1::BindKeys() {
    for (const hasse::FormKey& key : hasse::kFormKeys) {
        if (vcl::TMenuItem* item = MenuItemOf(key.command)) {
            item->SetCaption(T(key.menu));
            item->SetShortCut(key.keys[0]);
            continue;
        }
        std::function<void()> action;
        switch (key.command) {
            case hasse::FormCommand::ZoomIn: action = [this] { ZoomIn(); }; break;
            case hasse::FormCommand::ZoomOut: action = [this] { ZoomOut(); }; break;
            case hasse::FormCommand::ZoomReset: action = [this] { ZoomReset(); }; break;
            case hasse::FormCommand::ClearHighlight: action = [this] { ClearHighlight(); }; break;
            default: continue;  // the drawing area's own keys
        }
        for (const char* keys : key.keys)
            if (keys) AddShortcut(keys, action);
    }
}

std::array<vcl::TButton*, TForm1::kButtonCount> TForm1::Buttons() const {
    return {Button1, Button2, Button3, Button4, Button5, Button6, Button7};
}

void TForm1::FormCreate(vcl::TObject*) {
    picture_.levels = nullptr;
    ScreenColor = vcl::clRed;
}

int TForm1::DrawingAreaWidth() const { return (Width() * 6) / 7; }

std::int32_t TForm1::BuildLevelsFromEntry() {
    const std::int32_t N = vcl::StrToInt(Edit1->Text());
    picture_.levels = hasse::SharedLevels(N);
    return N;
}

void TForm1::PressDisplay(int display) {
    // A press counts for Enter even when the entry turns out bad.
    lastDisplay_ = display;
    const std::int32_t N = BuildLevelsFromEntry();
    const bool otherN = N != picture_.N;
    if (otherN) ForgetLabels();
    havePicture_ = true;
    picture_.display = display;
    picture_.N = N;
    picture_.framePen = Canvas()->Pen.Color;
    // Zoomed, the view stays on the label at its middle where the new picture has it, else centres.
    ShowChange(Explore().Press());
    if (otherN) {
        DrawingArea1->DropKeptImages();
        GiveMemoryBack();
    }
}

void TForm1::DrawPicture() {
    if (!havePicture_) return;
    // Unzoomed, the picture is drawn on the form's canvas as it always was;
    // zoomed, the same layout is drawn anew at the larger size, labels keeping
    // their point size, on a picture of the drawing area's own. The whole
    // drawing is the plain picture unclipped, its extent read from a pass of
    // the drawing itself, shown scaled down.
    picture_.highlight = explorer_.Lit();
    const hasse::Picture& picture = ShownPicture();
    vcl::TCanvas* canvas = Canvas();
    // Every display first fills its frame with the screen colour.
    const vcl::TRect frame{0, 0, picture.width, picture.height};
    if (explorer_.Whole()) {
        // From 1x the map drawn last has the extent; from a zoomed view a pass finds it.
        const hasse::MapRect extent = mapOfPlain_ ? Map().Extent() : hasse::MapPicture(picture, wholeMeasure_).Extent();
        canvas = DrawingArea1->UseWholeView(extent.x1, extent.y1, extent.x2, extent.y2, vcl::clBtnFace, &frame);
    } else if (explorer_.Step() == 0) {
        DrawingArea1->DropPicture();
    } else {
        canvas = DrawingArea1->UseView(picture.width, picture.height, vcl::clBtnFace, &frame);
    }
    hasse::MapCanvas mapper(*canvas);
    hasse::DrawPicture(mapper, picture);
    // The view as the picture just drawn left it: scroll bars come and go with the zoom.
    const unsigned moved = Explore().Drawn(mapper.TakeMap(), &picture_.Levels(), picture_.N);
    mapOfPlain_ = explorer_.Whole() || explorer_.Step() == 0;
    TellScreenReaders();
    ShowFocus();
    // A press centres a zoomed view on the label it kept, once it knows where the label is.
    if (moved & hasse::Explorer::kScroll) DrawingArea1->ScrollTo(explorer_.Scroll().x, explorer_.Scroll().y);
    SavePictureAs1->SetEnabled(true);
    CopyPicture1->SetEnabled(true);
    WholeDrawing1->SetEnabled(true);
}

void TForm1::DropPicture() {
    Explore().Drop();
    DrawingArea1->HideFocusRing();
    havePicture_ = false;
    mapOfPlain_ = false;
    picture_.highlight = {};
    TellScreenReaders();
    DrawingArea1->DropPicture();
    SavePictureAs1->SetEnabled(false);
    CopyPicture1->SetEnabled(false);
    WholeDrawing1->SetEnabled(false);
}

void TForm1::FormContextPopup(vcl::TObject*, vcl::TPoint MousePos, bool& Handled) {
    // The menu belongs to the drawing area, not to the column of controls.
    Handled = MousePos.X >= DrawingAreaWidth();
}

void TForm1::ClickAt(int x, int y, int shift) {
    if (!havePicture_) return;
    ShowChange(Explore().Click(x, y, shift & (vcl::ssCtrl | vcl::ssShift)));
}

void TForm1::ShowFocus(bool tell) {
    const std::int32_t focus = explorer_.Focus();
    const hasse::MapLabel* label = havePicture_ && focus ? Map().LabelOf(focus) : nullptr;
    if (!label) {
        DrawingArea1->HideFocusRing();
        return;
    }
    const hasse::MapRect ring = hasse::HitBox(*label);
    DrawingArea1->ShowFocusRing(ring.x1, ring.y1, ring.x2, ring.y2);
    if (tell) DrawingArea1->AccessibleFocus(static_cast<int>(label - Map().Labels().data()));
}

void TForm1::SetFocusedLabel(std::int32_t value) { ShowChange(Explore().SetFocus(value)); }

bool TForm1::DrawingKey(vcl::TAreaKey key, int shift) {
    if (!havePicture_ || Map().Labels().empty()) return false;
    switch (key) {
        case vcl::akUp: ShowChange(Explore().Arrow(hasse::Walk::Up)); break;
        case vcl::akDown: ShowChange(Explore().Arrow(hasse::Walk::Down)); break;
        case vcl::akLeft: ShowChange(Explore().Arrow(hasse::Walk::Left)); break;
        case vcl::akRight: ShowChange(Explore().Arrow(hasse::Walk::Right)); break;
        case vcl::akChoose: ShowChange(Explore().Choose(shift & vcl::ssShift)); break;
    }
    return true;
}

void TForm1::ClearHighlight() { ShowChange(Explore().ClearLit()); }

void TForm1::Button1Click(vcl::TObject*) { PressDisplay(1); }
void TForm1::Button2Click(vcl::TObject*) { PressDisplay(2); }
void TForm1::Button3Click(vcl::TObject*) { PressDisplay(3); }
void TForm1::Button4Click(vcl::TObject*) { PressDisplay(4); }
void TForm1::Button5Click(vcl::TObject*) { PressDisplay(5); }
void TForm1::Button6Click(vcl::TObject*) { PressDisplay(6); }

void TForm1::Edit1Return(vcl::TObject*) { Buttons()[lastDisplay_ - 1]->Click(); }

void TForm1::Button7Click(vcl::TObject*) {
    if (!ColorDialog1->Execute()) return;
    ScreenColor = ColorDialog1->Color;
    Invalidate();
    DropPicture();
}

void TForm1::FormResize(vcl::TObject*) {
    // From the form's outer width Wd and height Ht, in integer division throughout:
    //   left   = (Wd * 6) / 7 + (Wd / 7) / 6,  width = ((Wd * 4) / 7) / 6
    //   top    = 40 for Edit1, (2k * Ht - 160k) / 15 + 40 for button k = 1 .. 7
    //   height = (Ht - 80) / 13 for a tall control, (Ht - 80) / 15 for a short one
    // The label at the middle of a zoomed view, kept for the next press, is
    // found in the view as it was before the drawing area takes its new size.
    Explore().Drop();
    const int formWidth = Width();
    const int formHeight = Height();
    const int columnLeft = DrawingAreaWidth() + (formWidth / 7) / 6;
    const int columnWidth = ((formWidth * 4) / 7) / 6;
    const int room = formHeight - kColumnMargins;
    const int tallHeight = room / kTallParts;
    const int shortHeight = room / kButtonPitchParts;

    Edit1->SetLeft(columnLeft);
    Edit1->SetTop(kColumnTop);
    Edit1->SetHeight(kEdit1.tall ? tallHeight : shortHeight);
    Edit1->SetWidth(columnWidth);
    const auto buttons = Buttons();
    for (int k = 1; k <= kButtonCount; ++k) {
        vcl::TButton* button = buttons[k - 1];
        button->SetLeft(columnLeft);
        button->SetTop((2 * k * formHeight - 2 * kColumnMargins * k) / kButtonPitchParts + kColumnTop);
        button->SetWidth(columnWidth);
        button->SetHeight(kButtons[k - 1].tall ? tallHeight : shortHeight);
    }

    vcl::TCanvas& canvas = *Canvas();
    canvas.Brush.Color = vcl::clBtnFace;
    canvas.Brush.Style = vcl::bsSolid;
    canvas.Rectangle(0, 0, DrawingAreaWidth(), formHeight);
    Invalidate();
    canvas.Brush.Color = ScreenColor;
    canvas.Brush.Style = vcl::bsSolid;
    canvas.Rectangle(0, 0, DrawingAreaWidth(), formHeight);

    // The drawing area follows; the picture and its map are gone with the resize.
    DrawingArea1->SetBounds(0, 0, DrawingAreaWidth(), ClientHeight());
    DropPicture();
}
