// SPDX-License-Identifier: MIT
// The form's zoom: the zoomed picture and the whole drawing, as the exploration model moves them.
#include <malloc.h>

#include <QSize>

#include <functional>
#include <string>

#include "Hasse/FormWords.h"
#include "Hasse/Hasse.h"
#include "explore/Zoom.h"
#include "vcl/SysUtils.h"

namespace {

using form_words::T;
using vcl::Format;

}  // namespace

// Turns zoom inputs into what the window shows. Each zoom entry point hands a lambda to ZoomWith,
// which runs it on the model that Explore() returns and passes the resulting change bits to
// ShowChange, which redraws, scrolls or moves the focus ring. Explore() and ShownPicture() first
// tell the model the drawing area's current size, so the width and height copied into picture_
// match the window as it is now. LayoutAt lets the model learn where labels fall at another step
// through a pass that paints nothing.
double TForm1::Zoom() const { return hasse::kZoomSteps[explorer_.Step()]; }

const hasse::Picture& TForm1::ShownPicture() {
    // The model is told the area before its sizes are read, so a resize since the last call is
    // already in them.
    explorer_.SetArea(DrawingAreaWidth(), Height());
    picture_.width = explorer_.Width();
    picture_.height = explorer_.Height();
    picture_.screenColor = ScreenColor;
    return picture_;
}

hasse::Explorer& TForm1::Explore() {
    explorer_.SetArea(DrawingAreaWidth(), Height());
    const QSize view = DrawingArea1->SettledViewSize();
    explorer_.SetView({DrawingArea1->ScrollX(), DrawingArea1->ScrollY(), view.width(), view.height()});
    return explorer_;
}

hasse::PictureMap TForm1::LayoutAt(int step) {
    // Where the labels will be at another step, before that step is painted: a pass that paints nothing.
    hasse::Picture picture = picture_;
    // Only the size changes, and it comes from the step asked for, not the current one; the copy
    // leaves picture_ untouched.
    picture.width = hasse::ZoomedSide(DrawingAreaWidth(), step);
    picture.height = hasse::ZoomedSide(Height(), step);
    return hasse::MapDisplay(picture, wholeMeasure_);
}

void TForm1::ShowChange(unsigned change) {
    using hasse::Explorer;
    const hasse::ViewPoint scroll = explorer_.Scroll();
    if (change & Explorer::kDraw) {
        // At step 0 or in the whole drawing, no zoomed size is placed; DrawPicture picks the plain
        // form canvas or the scaled whole view itself.
        if (havePicture_ && explorer_.Step() != 0 && !explorer_.Whole()) {
            const hasse::Picture& picture = ShownPicture();
            DrawingArea1->PlacePicture(picture.width, picture.height, scroll.x, scroll.y);
        }
        DrawPicture();
    } else if ((change & Explorer::kScroll) && DrawingArea1->HasPicture() && !explorer_.Whole()) {
        DrawingArea1->ScrollTo(scroll.x, scroll.y);
    }
    if (change & Explorer::kFocus) ShowFocus(true);
}

void TForm1::WholeDrawing1Click(vcl::TObject*) { ShowWholeDrawing(); }

void TForm1::ZoomWith(const std::function<unsigned(hasse::Explorer&)>& input) {
    const int step = explorer_.Step();
    const bool whole = explorer_.Whole();
    const unsigned change = input(Explore());
    // Step and whole are compared before and after, so an input at a limit, such as zooming in at
    // the top step, shows and flashes nothing.
    if (explorer_.Step() == step && explorer_.Whole() == whole) return;
    ShowChange(change);
    // Back at 1x the large zoomed image is gone, so the allocator's free memory is handed back.
    if (explorer_.Step() == 0) GiveMemoryBack();
    DrawingArea1->Flash(explorer_.Whole() ? T("Whole drawing") : hasse::ZoomText(explorer_.Step()));
}

void TForm1::ForgetLabels() {
    Canvas()->ForgetLabels();
    DrawingArea1->ForgetLabels();
    wholeMeasure_.ForgetLabels();
}

void TForm1::GiveMemoryBack() { malloc_trim(0); }

void TForm1::ZoomIn() {
    ZoomWith([](hasse::Explorer& model) { return model.ZoomBy(1); });
}

void TForm1::ZoomOut() {
    ZoomWith([](hasse::Explorer& model) { return model.ZoomBy(-1); });
}

void TForm1::ZoomReset() {
    ZoomWith([](hasse::Explorer& model) { return model.ZoomReset(); });
}

void TForm1::ZoomAt(int steps, int x, int y) {
    // The wheel point is in picture coordinates; subtracting the scroll gives its place in the
    // view, e.g. x 900 with ScrollX 600 becomes 300.
    const int vx = x - DrawingArea1->ScrollX(), vy = y - DrawingArea1->ScrollY();
    ZoomWith([steps, vx, vy](hasse::Explorer& model) { return model.ZoomAt(steps, vx, vy); });
}

void TForm1::ShowWholeDrawing() {
    ZoomWith([](hasse::Explorer& model) { return model.WholeDrawing(); });
}

bool TForm1::WholeDrawingShown() const { return explorer_.Whole(); }

std::string TForm1::HintAt(int x, int y) const {
    const hasse::MapLabel* label = Map().LabelAt(x, y);
    if (label) return hasse::DivisorTip(picture_.N, label->value, picture_.highlight, tipWords_);
    // Empty space of a zoomed picture tells the zoom, of the whole drawing what it is.
    if (havePicture_ && explorer_.Whole()) return T("Whole drawing");
    return havePicture_ && explorer_.Step() != 0 ? Format(T("Zoom %1"), {hasse::ZoomText(explorer_.Step())})
                                                 : std::string();
}
