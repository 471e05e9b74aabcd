// SPDX-License-Identifier: MIT
#pragma once
// The form's drawing area as a control: it reports the pointer (rest, click,
// wheel) in picture coordinates, and when the picture is larger than the area
// it shows that picture with scroll bars and pans it. At the area's own size
// it paints nothing, and the form's canvas shows through.

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "vcl/Forms.h"
#include "vcl/QtCanvas.h"

class QScrollArea;

namespace vcl {

enum TShiftFlag { ssShift = 1, ssCtrl = 2 };

class TDrawingArea : public TControl {
public:
    explicit TDrawingArea(TForm& owner);
    ~TDrawingArea() override;

    // A picture of width x height of its own, larger than the area: the canvas
    // to draw it on, shown with scroll bars. A new one starts in `background`;
    // one of the same size is kept as it is, for the drawing to cover. The
    // scroll position is kept where it still fits.
    TQtCanvas* UsePicture(int width, int height, TColor background);
    // Back to showing the form's canvas through the area.
    void DropPicture();
    bool HasPicture() const;
    // The picture as drawn so far (null without one).
    const QImage* Picture();

    // Top-left point of the picture in view, and scrolling to one.
    int ScrollX() const;
    int ScrollY() const;
    void ScrollTo(int x, int y);
    // The size of the part in view, scroll bars left out.
    int ViewWidth() const;
    int ViewHeight() const;

    // A left click (press and release without dragging) at a picture point,
    // with ssShift / ssCtrl flags.
    std::function<void(int x, int y, int shift)> OnClick;
    // The tooltip for a picture point, empty for none.
    std::function<std::string(int x, int y)> OnHint;
    // Whether something clickable is at a picture point; a left drag from
    // anywhere else pans.
    std::function<bool(int x, int y)> OnItemAt;
    // Ctrl + wheel: steps up (positive) or down, at a picture point.
    std::function<void(int steps, int x, int y)> OnZoomWheel;

    // A key sequence ("Ctrl+=", "Esc") anywhere in the form's window.
    void AddShortcut(const std::string& keys, std::function<void()> action);

    class Surface;

private:
    QScrollArea* Scroll() const;
    Surface* surface_;
};

}  // namespace vcl
