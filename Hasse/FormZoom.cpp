// SPDX-License-Identifier: MIT
// The form's zoom: its steps, the zoomed picture and the whole drawing.
#include <malloc.h>

#include <algorithm>
#include <string>

#include "Hasse/FormWords.h"
#include "Hasse/Hasse.h"
#include "vcl/SysUtils.h"

namespace {

using form_words::T;
using vcl::Format;

// Zoom factors of the drawing area. Only the part in view is painted, so the
// zoomed picture may be far larger than any image.
constexpr double kZoomSteps[] = {1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32};
constexpr int kZoomStepCount = static_cast<int>(sizeof kZoomSteps / sizeof kZoomSteps[0]);

int Zoomed(int side, double zoom) { return std::max(side, static_cast<int>(side * zoom)); }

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

std::int32_t TForm1::CentreLabel() const {
    // The label nearest the middle of the view.
    const int cx = DrawingArea1->ScrollX() + DrawingArea1->ViewWidth() / 2;
    const int cy = DrawingArea1->ScrollY() + DrawingArea1->ViewHeight() / 2;
    std::int32_t best = 0;
    long long bestDistance = -1;
    for (const hasse::MapLabel& label : map_.Labels()) {
        const long long dx = label.CentreX() - cx, dy = label.CentreY() - cy;
        if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) {
            best = label.value;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

void TForm1::CentreOn(std::int32_t value) {
    const QSize size = DrawingArea1->PictureSize();
    const hasse::MapLabel* label = value ? map_.LabelOf(value) : nullptr;
    const int x = label ? label->CentreX() : size.width() / 2, y = label ? label->CentreY() : size.height() / 2;
    DrawingArea1->ScrollTo(x - DrawingArea1->ViewWidth() / 2, y - DrawingArea1->ViewHeight() / 2);
}

void TForm1::WholeDrawing1Click(vcl::TObject*) { ShowWholeDrawing(); }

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
    if (step == 0) GiveMemoryBack();
    DrawingArea1->Flash(ZoomText(Zoom()));
}

void TForm1::ForgetLabels() {
    Canvas()->ForgetLabels();
    DrawingArea1->ForgetLabels();
    wholeMeasure_.ForgetLabels();
}

void TForm1::GiveMemoryBack() { malloc_trim(0); }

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
    GiveMemoryBack();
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
