// SPDX-License-Identifier: MIT
#include "diagram/Picture.h"

#include "diagram/HighlightCanvas.h"

namespace hasse {

const DivisorLevels& Picture::Levels() const {
    // The empty table is a function-local static, so a picture that was built without PictureOf
    // still yields a reference that stays valid after the call returns.
    static const DivisorLevels none;
    return levels ? *levels : none;
}

std::shared_ptr<const DivisorLevels> SharedLevels(std::int32_t N) {
    // Each call builds the table anew; the sharing comes from copying the returned pointer into
    // every picture of the same N.
    return std::make_shared<const DivisorLevels>(BuildLevels(N));
}

Picture PictureOf(int display, std::int32_t N, int width, int height) {
    Picture picture;
    picture.display = display;
    picture.N = N;
    picture.levels = SharedLevels(N);
    picture.width = width;
    picture.height = height;
    return picture;
}

void DrawPicture(vcl::TCanvas& canvas, const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    // The pen is the canvas's state before the press, not part of the drawing.
    canvas.Pen.Color = picture.framePen;
    if (trace) {
        // With a trace, the whole display is drawn through a recorder made over canvas, and the
        // operations it gathered are stored in *trace once drawing ends.
        vcl::TRecordingCanvas recorder(canvas);
        DrawHighlightedDisplay(recorder, picture);
        *trace = recorder.Ops();
    } else {
        DrawHighlightedDisplay(canvas, picture);
    }
}

}  // namespace hasse
