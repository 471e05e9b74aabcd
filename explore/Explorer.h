// SPDX-License-Identifier: MIT
#pragma once
// What a person's input does to a picture being explored, decided once for
// every surface: the window, the web page and the site follow these rules.
// The state is what is lit, the label with the keyboard's focus, the zoom
// step (or the whole drawing) and the view; positions come from the map of
// the picture shown, so the rules never disagree with the drawing.

#include <cstdint>
#include <functional>

#include "diagram/HighlightRoles.h"
#include "diagram/PictureMap.h"
#include "explore/KeyWalk.h"
#include "lattice/DivisorLevels.h"

namespace hasse {

// A point of the picture shown, or of the view.
struct ViewPoint {
    int x = 0, y = 0;
    bool operator==(const ViewPoint&) const = default;
};

// The part of the picture in view: its top left in picture points, and its size.
struct ViewBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ViewBox&) const = default;
};

// A label's hit box, right and bottom excluded: its box when boxed, else its text cell.
MapRect HitBox(const MapLabel& label);
// The point of a label that a zoom keeps in place: the middle of its hit box.
ViewPoint AnchorPoint(const MapLabel& label);
// The label whose hit box holds (x, y), else the one whose anchor point is
// nearest it (the first drawn of equals); null without labels.
const MapLabel* LabelNear(const PictureMap& map, int x, int y);

// What a click (or Space, Enter) on label `value` lights; 0 is empty space,
// which clears. `second` (Ctrl or Shift) adds a second label for gcd and lcm,
// or drops it when the label is already chosen.
Highlight NextHighlight(const Highlight& lit, std::int32_t value, bool second);

// The view's top left clamped so that the view stays on a width x height picture.
ViewPoint ClampedScroll(ViewPoint scroll, ViewBox view, int width, int height);
// The least scroll that shows `box` with kKeepInView round it, clamped.
ViewPoint KeptInView(const MapRect& box, ViewBox view, int width, int height);

// Where the view goes when the picture is laid out anew at another zoom: label
// `anchor` stays where it is on the screen (its anchor point in `before`, the
// picture shown in `view`, and in `after`, a width x height picture). Without
// that label in both, the picture point at view point `at` keeps its place,
// scaled by `ratio`.
ViewPoint ZoomScroll(const PictureMap& before, const PictureMap& after, ViewBox view, std::int32_t anchor, ViewPoint at,
                     double ratio, int width, int height);

class Explorer {
public:
    // What an input changed, for the surface to show: the picture drawn anew
    // (what is lit, the zoom or the whole drawing changed), the view moved,
    // the focus moved.
    enum Change : unsigned { kNone = 0, kDraw = 1, kScroll = 2, kFocus = 4 };

    // The map of the picture shown at zoom step `step` (0 also for the whole
    // drawing), as the surface lays it out; asked for only when a zoom needs
    // where labels will be before the surface draws.
    using LayoutAt = std::function<PictureMap(int step)>;

    explicit Explorer(LayoutAt layoutAt = {});

    bool HasPicture() const { return havePicture_; }
    const Highlight& Lit() const { return lit_; }
    std::int32_t Focus() const { return focus_; }
    int Step() const { return step_; }
    bool Whole() const { return whole_; }
    // The size of the picture shown: the drawing area's at 1x and in the whole drawing.
    int Width() const;
    int Height() const;
    ViewPoint Scroll() const { return {view_.x, view_.y}; }
    const PictureMap& Map() const { return map_; }

    // The surface's facts: the drawing area's size (the picture at 1x), and the
    // part in view now (the surface scrolls and resizes the view itself).
    void SetArea(int width, int height);
    void SetView(ViewBox view);
    void SetLayoutAt(LayoutAt layoutAt) { layoutAt_ = std::move(layoutAt); }

    // The surface drew the picture shown of N: its map and N's levels. A
    // press waiting to be centred on a label is centred now (kScroll).
    unsigned Drawn(PictureMap map, const DivisorLevels* levels, std::int32_t N);

    // A display pressed: nothing lit, out of the whole drawing; a zoomed view
    // stays at its step, on the label at its middle where the new picture has it.
    unsigned Press();
    // The picture is gone (a resize, a colour change): the label at the middle
    // of a zoomed view is kept for the next press.
    unsigned Drop();

    // A click at a picture point: lights as NextHighlight says and puts the
    // focus on the label clicked; the view does not move.
    unsigned Click(int x, int y, bool second);
    unsigned ClearLit();
    // The keyboard's focus came into the drawing: by the keyboard it goes to N
    // when no label has it; by the pointer the click decides.
    unsigned FocusIn(bool byPointer);
    unsigned SetFocus(std::int32_t value);
    // An arrow key: the focus walks (the first label drawn when none has it).
    unsigned Arrow(Walk walk);
    // Space or Enter on the focused label.
    unsigned Choose(bool second);

    // By key or button: the focused label keeps its place on the screen, else
    // the label nearest the middle of the view. From the whole drawing any
    // step in is 1x; nothing is smaller than the whole drawing.
    unsigned ZoomBy(int steps);
    // By wheel or pinch about view point (vx, vy): the label under it, or the
    // nearest, keeps its place.
    unsigned ZoomAt(int steps, int vx, int vy);
    // 1:1, and the whole drawing.
    unsigned ZoomReset();
    unsigned WholeDrawing();

    // The label nearest the middle of the view (0 without labels).
    std::int32_t MiddleLabel() const;

private:
    unsigned ToStep(int step, std::int32_t anchor, ViewPoint at);
    unsigned KeepFocusInView();

    LayoutAt layoutAt_;
    bool havePicture_ = false;
    const DivisorLevels* levels_ = nullptr;
    std::int32_t N_ = 0;
    PictureMap map_;
    Highlight lit_;
    std::int32_t focus_ = 0;
    int step_ = 0;
    bool whole_ = false;
    int areaWidth_ = 0, areaHeight_ = 0;
    ViewBox view_;
    // The label a press centres a zoomed view on, once the picture is drawn.
    std::int32_t centreOn_ = 0;
    bool centrePending_ = false;
};

}  // namespace hasse
