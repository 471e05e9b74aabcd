// SPDX-License-Identifier: MIT
#include "Hasse/Hasse.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "diagram/Display.h"
#include "diagram/KeyWalk.h"
#include "formats/Formats.h"
#include "vcl/Background.h"
#include "vcl/Clipbrd.h"
#include "vcl/SysUtils.h"

TForm1* Form1 = nullptr;

namespace {

struct ControlDesign {
    int left, top, width, height;
    const char* caption;
    const char* hint;
    bool tall;  // resized to the tall height, else to the short one (see FormResize)
};

// Design-time bounds; FormResize replaces them on every resize.
constexpr ControlDesign kEdit1 = {568, 24, 89, 33, "210", "N, the number whose divisors are drawn", true};
// The captions stay as designed; the hints say in English what each button draws.
constexpr ControlDesign kButtons[7] = {
    {568, 80, 75, 41, "表示", "Level rows, plain numbers", true},
    {568, 136, 75, 41, "表示２", "Level rows, numbers in boxes", false},
    {568, 200, 75, 41, "表示３", "Prime lattice, oblique projection, plain numbers", true},
    {568, 264, 75, 41, "表示４", "Prime lattice, oblique projection, numbers in boxes", true},
    {568, 328, 75, 41, "表示５", "Prime lattice, 45-degree projection, plain numbers", false},
    {568, 384, 75, 41, "表示６", "Prime lattice, 45-degree projection, numbers in boxes", false},
    {568, 488, 75, 41, "画面色設定", "Choose the screen colour", false},
};

// The column of controls right of the drawing area; FormResize gives the formula.
constexpr int kColumnTop = 40;         // Edit1's top, and where the buttons' steps start
constexpr int kColumnMargins = 80;     // taken off the form's height before it is shared out
constexpr int kButtonPitchParts = 15;  // button k is 2k parts down; a short control one part high
constexpr int kTallParts = 13;         // a tall control is one of these parts high

// The save dialog's choices: each format and the words it is offered by.
struct SaveChoice {
    hasse::PictureFormat format;
    const char* description;
};
constexpr SaveChoice kSaveChoices[] = {
    {hasse::PictureFormat::Png, "PNG image"},      {hasse::PictureFormat::Svg, "SVG drawing"},
    {hasse::PictureFormat::Pdf, "PDF document"},   {hasse::PictureFormat::Tex, "TeX (TikZ picture)"},
    {hasse::PictureFormat::Dot, "DOT (Graphviz)"}, {hasse::PictureFormat::Html, "Web page"},
};

// The form's own words in the user's language; the captions of the design stay as they are.
std::string T(const char* text) { return vcl::Tr("TForm1", text); }

using vcl::Format;

}  // namespace

TForm1::TForm1()
    : edit1_(*this), button1_(*this), button2_(*this), button3_(*this), button4_(*this), button5_(*this),
      button6_(*this), button7_(*this), colorDialog1_(*this), drawingArea1_(*this), saveDialog1_(*this) {
    Edit1 = &edit1_;
    Button1 = &button1_, Button2 = &button2_, Button3 = &button3_, Button4 = &button4_;
    Button5 = &button5_, Button6 = &button6_, Button7 = &button7_;
    ColorDialog1 = &colorDialog1_;
    DrawingArea1 = &drawingArea1_;
    PopupMenu1 = &popupMenu1_, SavePictureAs1 = &savePictureAs1_, CopyPicture1 = &copyPicture1_;
    WholeDrawing1 = &wholeDrawing1_;
    SaveDialog1 = &saveDialog1_;

    SetCaption("Hasse diagram for the positive divisors of an integer by Vemtarsk");
    SetFont({"Tahoma", -11, vcl::clWindowText});
    SetColor(vcl::clBtnFace);
    Position = vcl::poDesktopCenter;

    Edit1->SetFont({"Tahoma", -21, vcl::clWindowText});
    Edit1->SetBounds(kEdit1.left, kEdit1.top, kEdit1.width, kEdit1.height);
    Edit1->SetText(kEdit1.caption);
    Edit1->SetHint(T(kEdit1.hint));
    const auto buttons = Buttons();
    for (int k = 0; k < 7; ++k) {
        buttons[k]->SetBounds(kButtons[k].left, kButtons[k].top, kButtons[k].width, kButtons[k].height);
        buttons[k]->SetCaption(kButtons[k].caption);
        buttons[k]->SetHint(T(kButtons[k].hint));
    }

    Button1->OnClick = [this](vcl::TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](vcl::TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](vcl::TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](vcl::TObject* s) { Button4Click(s); };
    Button5->OnClick = [this](vcl::TObject* s) { Button5Click(s); };
    Button6->OnClick = [this](vcl::TObject* s) { Button6Click(s); };
    Button7->OnClick = [this](vcl::TObject* s) { Button7Click(s); };
    Edit1->OnReturn = [this](vcl::TObject* s) { Edit1Return(s); };

    SavePictureAs1->SetCaption(T("Save picture as…"));
    SavePictureAs1->SetShortCut("Ctrl+S");
    CopyPicture1->SetCaption(T("Copy picture"));
    CopyPicture1->SetShortCut("Ctrl+C");
    WholeDrawing1->SetCaption(T("Whole drawing"));
    WholeDrawing1->SetShortCut("Ctrl+9");
    for (vcl::TMenuItem* item : {SavePictureAs1, CopyPicture1, WholeDrawing1}) {
        item->SetEnabled(false);  // until a display has been drawn
        PopupMenu1->Add(*item);
    }
    SavePictureAs1->OnClick = [this](vcl::TObject* s) { SavePictureAs1Click(s); };
    CopyPicture1->OnClick = [this](vcl::TObject* s) { CopyPicture1Click(s); };
    WholeDrawing1->OnClick = [this](vcl::TObject* s) { WholeDrawing1Click(s); };
    SetPopupMenu(PopupMenu1);
    OnContextPopup = [this](vcl::TObject* s, vcl::TPoint p, bool& handled) { FormContextPopup(s, p, handled); };
    SaveDialog1->Title = T("Save picture as");
    for (const auto& [format, description] : kSaveChoices)
        SaveDialog1->Filter +=
            (SaveDialog1->Filter.empty() ? "" : "|") + T(description) + "|*" + hasse::ExtensionOf(format);
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnResize = [this](vcl::TObject* s) { FormResize(s); };

    DrawingArea1->OnClick = [this](int x, int y, int shift) { ClickAt(x, y, shift); };
    DrawingArea1->OnHint = [this](int x, int y) { return HintAt(x, y); };
    DrawingArea1->OnItemAt = [this](int x, int y) { return map_.LabelAt(x, y) != nullptr; };
    DrawingArea1->OnViewMoved = [this] { DrawPicture(); };
    DrawingArea1->OnKey = [this](vcl::TAreaKey key, int shift) { return DrawingKey(key, shift); };
    Edit1->SetAccessibleName("N");
    tipWords_ = {T("%1 divisor"), T("%1 divisors"), T("cofactor %1 / %2 = %3"),
                 T("gcd(%1, %2) = %3, lcm(%1, %2) = %4")};
    DrawingArea1->OnAccessibleName = [this] {
        if (!havePicture_) return T("Hasse diagram");
        return Format(T("Hasse diagram of %1: %2 divisors on %3 levels"),
                      {vcl::IntToStr(picture_.N), vcl::IntToStr(static_cast<int>(map_.Labels().size())),
                       vcl::IntToStr(picture_.levels.LevelCount())});
    };
    DrawingArea1->OnAccessibleCount = [this] { return havePicture_ ? static_cast<int>(map_.Labels().size()) : 0; };
    DrawingArea1->OnAccessibleItem = [this](int index) {
        const hasse::MapLabel& l = map_.Labels()[static_cast<std::size_t>(index)];
        const bool lit = hasse::LabelRole(picture_.highlight, l.value) != hasse::LitRole::None;
        if (l.boxed) return vcl::TDrawingArea::TAccessibleItem{l.bx1, l.by1, l.bx2, l.by2, lit};
        return vcl::TDrawingArea::TAccessibleItem{l.x, l.y, l.x + l.w, l.y + l.h, lit};
    };
    DrawingArea1->OnAccessibleItemName = [this](int index) {
        const hasse::MapLabel& l = map_.Labels()[static_cast<std::size_t>(index)];
        // The tooltip's lines as one line, as a screen reader speaks a name.
        std::string name = hasse::DivisorTip(picture_.N, l.value, picture_.highlight, tipWords_);
        for (auto at = name.find('\n'); at != std::string::npos; at = name.find('\n', at)) name.replace(at, 1, ", ");
        return name;
    };
    DrawingArea1->OnFocusEnter = [this] {
        // The focus starts on N, at the top.
        if (havePicture_ && !map_.LabelOf(focus_) && map_.LabelOf(picture_.N)) SetFocusedLabel(picture_.N);
    };
    DrawingArea1->OnZoomWheel = [this](int steps, int x, int y) {
        if (wholeView_) {
            if (steps > 0) ZoomReset();  // in from the whole drawing is the plain picture
            return;
        }
        SetZoomStep(zoomStep_ + steps, x - DrawingArea1->ScrollX(), y - DrawingArea1->ScrollY());
    };
    for (const char* keys : {"Ctrl+=", "Ctrl++"}) AddShortcut(keys, [this] { ZoomIn(); });
    AddShortcut("Ctrl+-", [this] { ZoomOut(); });
    AddShortcut("Ctrl+0", [this] { ZoomReset(); });
    AddShortcut("Esc", [this] { ClearHighlight(); });

    SetClientWidth(704);
    SetClientHeight(600);
}

std::array<vcl::TButton*, 7> TForm1::Buttons() const {
    return {Button1, Button2, Button3, Button4, Button5, Button6, Button7};
}

void TForm1::FormCreate(vcl::TObject*) {
    picture_.levels = hasse::DivisorLevels{};
    ScreenColor = vcl::clRed;
}

int TForm1::DrawingAreaWidth() const { return (Width() * 6) / 7; }

std::int32_t TForm1::BuildLevels() {
    const std::int32_t N = vcl::StrToInt(Edit1->Text());
    picture_.levels = hasse::BuildLevels(N);
    return N;
}

void TForm1::PressDisplay(int display) {
    // A press counts for Enter even when the entry turns out bad.
    lastDisplay_ = display;
    const std::int32_t N = BuildLevels();
    havePicture_ = true;
    wholeView_ = false;
    picture_.display = display;
    picture_.N = N;
    picture_.highlight = {};
    picture_.framePen = Canvas()->Pen.Color;
    // Zoomed, the view stays on the label at its middle where the new picture has it, else centres.
    if (zoomStep_ != 0 && !map_.Empty()) anchor_ = CentreLabel();
    DrawPicture();
    if (zoomStep_ != 0) CentreOn(anchor_);
    anchor_ = 0;
}

namespace {

// Zoom factors of the drawing area. Only the part in view is painted, so the
// zoomed picture may be far larger than any image.
constexpr double kZoomSteps[] = {1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32};
constexpr int kZoomStepCount = static_cast<int>(sizeof kZoomSteps / sizeof kZoomSteps[0]);

int Zoomed(int side, double zoom) { return std::max(side, static_cast<int>(side * zoom)); }

// The largest image side saved or copied: deep zoom paints only the view, but
// a PNG or a clipboard image holds the whole zoomed picture.
constexpr int kMaxImageSide = 16384;

// Past this many pixels an image takes the window's thread too long to paint and write.
constexpr long long kLargeImagePixels = 4'000'000;

bool FitsAnImage(const hasse::Picture& picture) {
    return picture.width <= kMaxImageSide && picture.height <= kMaxImageSide;
}

// "8×", "1.5×".
std::string ZoomText(double zoom) {
    std::string text = std::to_string(zoom);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + "×";
}

}  // namespace

double TForm1::Zoom() const { return kZoomSteps[zoomStep_]; }

const hasse::Picture& TForm1::ShownPicture() {
    picture_.width = DrawingAreaWidth();
    picture_.height = Height();
    if (zoomStep_ != 0) {
        picture_.width = Zoomed(picture_.width, Zoom());
        picture_.height = Zoomed(picture_.height, Zoom());
    }
    picture_.screenColor = ScreenColor;
    return picture_;
}

void TForm1::DrawPicture() {
    if (!havePicture_) return;
    // Unzoomed, the picture is drawn on the form's canvas as it always was;
    // zoomed, the same layout is drawn anew at the larger size, labels keeping
    // their point size, on a picture of the drawing area's own. The whole
    // drawing is the plain picture unclipped, its extent read from a pass of
    // the drawing itself, shown scaled down.
    const hasse::Picture& picture = ShownPicture();
    vcl::TCanvas* canvas = Canvas();
    if (wholeView_) {
        const hasse::MapRect extent = hasse::MapPicture(picture, wholeMeasure_).Extent();
        canvas = DrawingArea1->UseWholeView(extent.x1, extent.y1, extent.x2, extent.y2, vcl::clBtnFace);
    } else if (zoomStep_ == 0) {
        DrawingArea1->DropPicture();
    } else {
        canvas = DrawingArea1->UseView(picture.width, picture.height, vcl::clBtnFace);
    }
    hasse::MapCanvas mapper(*canvas);
    hasse::DrawPicture(mapper, picture);
    map_ = mapper.TakeMap();
    TellScreenReaders();
    ShowFocus();
    SavePictureAs1->SetEnabled(true);
    CopyPicture1->SetEnabled(true);
    WholeDrawing1->SetEnabled(true);
}

void TForm1::TellScreenReaders() {
    // A zoom, a pan or a highlight keeps the labels; only a new picture makes others.
    std::vector<std::int32_t> values;
    values.reserve(map_.Labels().size());
    for (const hasse::MapLabel& label : map_.Labels()) values.push_back(label.value);
    const hasse::Highlight was = toldHighlight_, now = havePicture_ ? picture_.highlight : hasse::Highlight{};
    toldHighlight_ = now;
    if (values != toldLabels_) {
        toldLabels_ = std::move(values);
        DrawingArea1->AccessibleLabelsChanged();
        return;
    }
    if (was == now) return;
    DrawingArea1->AccessibleSelectionChanged();
    // A chosen label's name tells the gcd and lcm of the pair.
    for (const std::int32_t value : {was.d, was.e, now.d, now.e})
        if (const hasse::MapLabel* label = value ? map_.LabelOf(value) : nullptr)
            DrawingArea1->AccessibleItemNameChanged(static_cast<int>(label - map_.Labels().data()));
}

std::int32_t TForm1::CentreLabel() const {
    // The label nearest the middle of the view.
    const int cx = DrawingArea1->ScrollX() + DrawingArea1->ViewWidth() / 2;
    const int cy = DrawingArea1->ScrollY() + DrawingArea1->ViewHeight() / 2;
    std::int32_t best = 0;
    long long bestDistance = -1;
    for (const hasse::MapLabel& label : map_.Labels()) {
        const long long dx = label.CentreX() - cx, dy = label.CentreY() - cy;
        if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) best = label.value, bestDistance = dx * dx + dy * dy;
    }
    return best;
}

void TForm1::CentreOn(std::int32_t value) {
    const QSize size = DrawingArea1->PictureSize();
    const hasse::MapLabel* label = value ? map_.LabelOf(value) : nullptr;
    const int x = label ? label->CentreX() : size.width() / 2, y = label ? label->CentreY() : size.height() / 2;
    DrawingArea1->ScrollTo(x - DrawingArea1->ViewWidth() / 2, y - DrawingArea1->ViewHeight() / 2);
}

void TForm1::DropPicture() {
    if (havePicture_ && zoomStep_ != 0) anchor_ = CentreLabel();
    DrawingArea1->HideFocusRing();
    havePicture_ = false;
    wholeView_ = false;
    map_ = {};
    picture_.highlight = {};
    TellScreenReaders();
    DrawingArea1->DropPicture();
    SavePictureAs1->SetEnabled(false);
    CopyPicture1->SetEnabled(false);
    WholeDrawing1->SetEnabled(false);
}

void TForm1::SavePicture(const std::string& fileName) {
    if (!havePicture_) return;
    const auto format = hasse::PictureFormatOf(fileName);
    if (!format)
        throw vcl::Exception(Format(
            T("Cannot save the picture as \"%1\": name a .png, .svg, .pdf, .tex, .dot or .html file."), {fileName}));
    const hasse::Picture& picture = ShownPicture();
    if (*format == hasse::PictureFormat::Png && !FitsAnImage(picture))
        throw vcl::Exception(Format(T("Cannot save the picture as \"%1\": at this zoom it is too large for an image "
                                      "(at most 16384 pixels a side). Zoom out, or save it as SVG or PDF."),
                                    {fileName}));
    std::string reason;
    if (!hasse::WriteWholeFile(fileName, hasse::PictureBytes(picture, *format), &reason))
        throw vcl::Exception(Format(T("Cannot save the picture as \"%1\": %2"), {fileName, reason}));
}

void TForm1::SavePictureAs1Click(vcl::TObject*) {
    if (!havePicture_) return;
    if (SaveDialog1->FileName.empty()) SaveDialog1->FileName = "hasse-" + vcl::IntToStr(picture_.N);
    if (!SaveDialog1->Execute()) return;
    std::string fileName = SaveDialog1->FileName;
    // A name without an extension takes the one of the format chosen; one
    // with an extension we cannot write is refused by SavePicture.
    const int choice = SaveDialog1->FilterIndex;
    const std::string baseName = fileName.substr(fileName.rfind('/') + 1);
    const bool hasExtension = baseName.find('.', 1) != std::string::npos;
    if (!hasExtension && choice >= 1 && choice <= static_cast<int>(std::size(kSaveChoices)))
        fileName += hasse::ExtensionOf(kSaveChoices[choice - 1].format);
    // A large image is painted and written off the window's thread; the rest takes a moment.
    const hasse::Picture& picture = ShownPicture();
    const bool large = static_cast<long long>(picture.width) * picture.height > kLargeImagePixels;
    if (!large || hasse::PictureFormatOf(fileName) != hasse::PictureFormat::Png || !FitsAnImage(picture)) {
        SavePicture(fileName);
        return;
    }
    vcl::RunInBackground(
        *this, Format(T("Saving \"%1\"…"), {fileName}),
        [picture, fileName](const std::function<bool()>& cancelled) -> std::function<void()> {
            const QByteArray bytes = hasse::PictureBytes(picture, hasse::PictureFormat::Png);
            std::string reason;
            // A cancelled save leaves the old file as it was.
            if (cancelled() || hasse::WriteWholeFile(fileName, bytes, &reason)) return {};
            return [fileName, reason] {
                throw vcl::Exception(Format(T("Cannot save the picture as \"%1\": %2"), {fileName, reason}));
            };
        });
}

void TForm1::CopyPicture1Click(vcl::TObject*) {
    if (!havePicture_) return;
    const hasse::Picture& picture = ShownPicture();
    // Zoomed or scaled, what the drawing area shows, at the screen's
    // resolution: the whole zoomed picture may be far larger than any image.
    QRect part;
    const QImage shown = DrawingArea1->ShownImage(&part);
    if (!shown.isNull()) {
        vcl::CopyPictureToClipboard(shown, hasse::PictureSvgOfPart(picture, part, shown.size()));
        return;
    }
    vcl::CopyPictureToClipboard(hasse::PictureImage(picture), hasse::PictureBytes(picture, hasse::PictureFormat::Svg));
}

void TForm1::WholeDrawing1Click(vcl::TObject*) { ShowWholeDrawing(); }

void TForm1::FormContextPopup(vcl::TObject*, vcl::TPoint MousePos, bool& Handled) {
    // The menu belongs to the drawing area, not to the column of controls.
    Handled = MousePos.X >= DrawingAreaWidth();
}

void TForm1::SetZoomStep(int step, int vx, int vy) {
    step = std::clamp(step, 0, kZoomStepCount - 1);
    if (step == zoomStep_) return;
    const double ratio = kZoomSteps[step] / Zoom();
    const int px = DrawingArea1->ScrollX() + vx, py = DrawingArea1->ScrollY() + vy;
    zoomStep_ = step;
    if (havePicture_ && step != 0) {
        const hasse::Picture picture = ShownPicture();
        DrawingArea1->PlacePicture(picture.width, picture.height, static_cast<int>(px * ratio) - vx,
                                   static_cast<int>(py * ratio) - vy);
    }
    DrawPicture();
    DrawingArea1->Flash(ZoomText(Zoom()));
}

void TForm1::ZoomIn() {
    if (wholeView_) return ZoomReset();
    SetZoomStep(zoomStep_ + 1, DrawingArea1->ViewWidth() / 2, DrawingArea1->ViewHeight() / 2);
}

void TForm1::ZoomOut() {
    if (wholeView_) return;  // nothing is smaller than the whole drawing
    SetZoomStep(zoomStep_ - 1, DrawingArea1->ViewWidth() / 2, DrawingArea1->ViewHeight() / 2);
}

void TForm1::ZoomReset() {
    if (!wholeView_) return SetZoomStep(0, 0, 0);
    wholeView_ = false;
    DrawPicture();
    DrawingArea1->Flash(ZoomText(Zoom()));
}

void TForm1::ShowWholeDrawing() {
    if (!havePicture_ || wholeView_) return;
    wholeView_ = true;
    zoomStep_ = 0;
    DrawPicture();
    DrawingArea1->Flash(T("Whole drawing"));
}

std::string TForm1::HintAt(int x, int y) const {
    const hasse::MapLabel* label = map_.LabelAt(x, y);
    if (label) return hasse::DivisorTip(picture_.N, label->value, picture_.highlight, tipWords_);
    // Empty space of a zoomed picture tells the zoom, of the whole drawing what it is.
    if (havePicture_ && wholeView_) return T("Whole drawing");
    return havePicture_ && zoomStep_ != 0 ? Format(T("Zoom %1"), {ZoomText(Zoom())}) : std::string();
}

void TForm1::ClickAt(int x, int y, int shift) {
    if (!havePicture_) return;
    Choose(map_.LabelAt(x, y), shift);
}

void TForm1::Choose(const hasse::MapLabel* label, int shift) {
    hasse::Highlight next;
    if (label) {
        const std::int32_t v = label->value;
        const hasse::Highlight& h = picture_.highlight;
        if (shift & (vcl::ssCtrl | vcl::ssShift)) {
            // A second divisor for gcd and lcm; the chosen one again drops the second.
            if (!h.Active()) next = {v, 0};
            else if (v == h.d || v == h.e) next = {h.d, 0};
            else next = {h.d, v};
        } else if (!(h.Active() && h.e == 0 && v == h.d)) {
            next = {v, 0};
        }
    }
    if (next == picture_.highlight) return;
    picture_.highlight = next;
    DrawPicture();
}

void TForm1::ShowFocus() {
    const hasse::MapLabel* label = havePicture_ && focus_ ? map_.LabelOf(focus_) : nullptr;
    if (!label) {
        DrawingArea1->HideFocusRing();
        return;
    }
    if (label->boxed) DrawingArea1->ShowFocusRing(label->bx1, label->by1, label->bx2, label->by2);
    else DrawingArea1->ShowFocusRing(label->x, label->y, label->x + label->w, label->y + label->h);
}

void TForm1::SetFocusedLabel(std::int32_t value) {
    focus_ = value;
    ShowFocus();
    const hasse::MapLabel* label = havePicture_ && focus_ ? map_.LabelOf(focus_) : nullptr;
    if (label) DrawingArea1->AccessibleFocus(static_cast<int>(label - map_.Labels().data()));
    if (label && zoomStep_ != 0)
        DrawingArea1->ScrollIntoView(label->x, label->y, label->x + label->w, label->y + label->h, 24);
}

bool TForm1::DrawingKey(vcl::TAreaKey key, int shift) {
    if (!havePicture_ || map_.Labels().empty()) return false;
    if (!map_.LabelOf(focus_)) {
        SetFocusedLabel(map_.Labels().front().value);
        if (key != vcl::akChoose) return true;
    }
    switch (key) {
        case vcl::akUp: SetFocusedLabel(hasse::WalkFrom(map_, picture_.levels, focus_, hasse::Walk::Up)); break;
        case vcl::akDown: SetFocusedLabel(hasse::WalkFrom(map_, picture_.levels, focus_, hasse::Walk::Down)); break;
        case vcl::akLeft: SetFocusedLabel(hasse::WalkFrom(map_, picture_.levels, focus_, hasse::Walk::Left)); break;
        case vcl::akRight: SetFocusedLabel(hasse::WalkFrom(map_, picture_.levels, focus_, hasse::Walk::Right)); break;
        case vcl::akChoose: Choose(map_.LabelOf(focus_), shift & vcl::ssShift); break;
    }
    return true;
}

void TForm1::ClearHighlight() {
    if (!picture_.highlight.Active()) return;
    picture_.highlight = {};
    DrawPicture();
}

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
    for (int k = 1; k <= 7; ++k) {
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
