// SPDX-License-Identifier: MIT
#pragma once
// The form's drawing area as a control: it reports the pointer (rest, click,
// wheel) in picture coordinates, and when the picture is larger than the area
// it shows that picture with scroll bars and pans it. At the area's own size
// it paints nothing, and the form's canvas shows through.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/QtCanvas.h"

class QLabel;
class QScrollArea;
class QTimer;

namespace vcl {

enum TShiftFlag { ssShift = 1, ssCtrl = 2 };
// Keys the drawing takes while it has the focus; akChoose is Space or Enter.
enum TAreaKey { akUp, akDown, akLeft, akRight, akChoose };

class TDrawingArea : public TControl {
public:
    explicit TDrawingArea(TForm& owner);
    ~TDrawingArea() override;

    // A picture of width x height of its own, larger than the area, shown with
    // scroll bars: only the part in view, with a margin, is painted, on an
    // image of about the view's size. Returns the canvas to draw the whole
    // picture on, in picture coordinates; the image starts in `background`,
    // but for the rectangle `painted` (picture coordinates), when given, whose
    // every pixel the drawing paints: filling it first cost a tenth of a zoom
    // step. The scroll position is kept where it still fits.
    TQtCanvas* UseView(int width, int height, TColor background, const TRect* painted = nullptr);
    // Sizes the picture and scrolls to (x, y) before it is drawn, without asking for a drawing.
    void PlacePicture(int width, int height, int x, int y);
    // The whole drawing, scaled down to fit the area, without scroll bars: its
    // extent, x1..x2-1 by y1..y2-1 in picture coordinates, may reach past the
    // picture's edges. Returns the canvas to draw the picture on, in picture
    // coordinates; the pointer, the focus ring and screen readers are mapped
    // through the same scale. `painted` is as for UseView.
    TCanvas* UseWholeView(int x1, int y1, int x2, int y2, TColor background, const TRect* painted = nullptr);
    bool WholeView() const;
    // Where a picture rectangle (right and bottom excluded) shows in the
    // view, scrolled or scaled, in the view's coordinates.
    QRect ShownRect(int x1, int y1, int x2, int y2) const;
    // Back to showing the form's canvas through the area. Out of the whole
    // drawing, its images are kept a few seconds for a way back (see KeptBytes).
    void DropPicture();
    // The whole drawing's images kept for a way back, given back now (as for
    // another N, whose drawing has other sizes), and their size in bytes.
    void DropKeptImages();
    std::size_t KeptBytes() const;
    // The labels drawn from now on are others: those measured and painted so far are forgotten.
    void ForgetLabels();
    bool HasPicture() const;
    // The size of the whole picture (empty without one).
    QSize PictureSize() const;
    // The part of the picture painted so far (null without one), and where it
    // lies in the picture; in the whole view, the whole drawing unscaled.
    const QImage* View();
    QPoint ViewOrigin() const;
    // What the area shows of the picture now, at the screen's resolution and
    // without the focus ring: the part in view of a zoomed picture, or the
    // whole drawing as scaled; `part` is the picture rectangle it shows.
    // Null without a picture of the area's own.
    QImage ShownImage(QRect* part);
    // Scrolling showed a part of the picture that is not painted: the handler
    // draws the picture again on UseView's canvas.
    std::function<void()> OnViewMoved;

    // A key pressed while the drawing has the focus, with ssShift / ssCtrl; true when used.
    std::function<bool(TAreaKey key, int shift)> OnKey;
    // The drawing has just taken the focus: by a click (true), or by the keyboard.
    std::function<void(bool byPointer)> OnFocusEnter;
    // A ring around a picture rectangle (right and bottom excluded), shown
    // while the drawing has the focus; drawn over the picture, not on it.
    void ShowFocusRing(int x1, int y1, int x2, int y2);
    void HideFocusRing();
    // Scrolls the least that shows the rectangle with `margin` around it.
    void ScrollIntoView(int x1, int y1, int x2, int y2, int margin);

    // What a screen reader is told: the drawing's name, and its labels, each
    // with its name, its picture rectangle, and how it is lit (in the user's
    // words, empty when it is not); asked for one label at a time, when a
    // screen reader asks.
    struct TAccessibleItem {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::string lit;
    };
    std::function<std::string()> OnAccessibleName;
    std::function<int()> OnAccessibleCount;
    std::function<TAccessibleItem(int index)> OnAccessibleItem;
    std::function<std::string(int index)> OnAccessibleItemName;
    // Screen readers are told only what changed: the labels are others (a new
    // picture), what is lit among them, the name of label `index`, how label
    // `index` is lit, or the focus moved to label `index`.
    void AccessibleLabelsChanged();
    void AccessibleSelectionChanged();
    void AccessibleItemNameChanged(int index);
    void AccessibleItemLitChanged(int index);
    void AccessibleFocus(int index);

    // Shows `text` in the top right corner of the area for a moment, over the picture.
    void Flash(const std::string& text);

    // Top-left point of the picture in view, and scrolling to one.
    int ScrollX() const;
    int ScrollY() const;
    void ScrollTo(int x, int y);
    // The size of the part in view, scroll bars left out.
    int ViewWidth() const;
    int ViewHeight() const;
    // The same as it will be once the scroll bars a new picture size needs show.
    QSize SettledViewSize() const;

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

    class Surface;

private:
    QScrollArea* Scroll() const;
    // Whether the part in view lies within the painted part.
    bool ViewPainted() const;
    void ScrollMoved();
    Surface* surface_;
    bool placing_ = false;  // sizing or scrolling for a drawing to come
    QLabel* flash_ = nullptr;
    QTimer* flashTimer_ = nullptr;
    QTimer* keepTimer_ = nullptr;  // gives the kept whole drawing's images back
};

}  // namespace vcl
