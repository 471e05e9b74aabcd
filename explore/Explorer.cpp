// SPDX-License-Identifier: MIT
#include "explore/Explorer.h"

#include <algorithm>

#include "explore/Zoom.h"

namespace hasse {

namespace {

// The label whose anchor point is nearest (x, y), the first drawn of equals.
const MapLabel* NearestLabel(const PictureMap& map, int x, int y) {
    const MapLabel* best = nullptr;
    // The first label always seeds best; the strict < that follows keeps the first drawn of any
    // labels at equal distance.
    long long bestDistance = 0;
    for (const MapLabel& label : map.Labels()) {
        const ViewPoint p = AnchorPoint(label);
        // Squared distances are taken in long long so that large picture coordinates cannot
        // overflow int.
        const long long dx = p.x - x, dy = p.y - y, distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = &label;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

MapRect HitBox(const MapLabel& label) {
    // This is the same rule MapLabel::Holds applies, so the hit box matches what LabelAt tests.
    if (label.boxed) return {label.bx1, label.by1, label.bx2, label.by2};
    return {label.x, label.y, label.x + label.w, label.y + label.h};
}

ViewPoint AnchorPoint(const MapLabel& label) {
    const MapRect box = HitBox(label);
    // Integer halves round toward zero: the box {3,4,10,9} gives (6,6).
    return {(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
}

const MapLabel* LabelNear(const PictureMap& map, int x, int y) {
    // A label under the point wins even when another label's anchor lies nearer.
    if (const MapLabel* under = map.LabelAt(x, y)) return under;
    return NearestLabel(map, x, y);
}

Highlight NextHighlight(const Highlight& lit, std::int32_t value, bool second) {
    if (!value) return {};
    if (second) {
        // Ctrl or Shift with nothing lit starts a single highlight, just as a plain click does.
        if (!lit.Active()) return {value, 0};
        // Clicking either chosen label drops the second: with {6,10} lit, a click on 10 or on 6
        // gives {6,0}; any other value replaces e, so 15 gives {6,15}.
        if (value == lit.d || value == lit.e) return {lit.d, 0};
        return {lit.d, value};
    }
    // The one lit alone, clicked again, goes out.
    if (lit.Active() && lit.e == 0 && value == lit.d) return {};
    // A plain click lights its value alone and drops any pair.
    return {value, 0};
}

ViewPoint ClampedScroll(ViewPoint scroll, ViewBox view, int width, int height) {
    // The max(0, ...) keeps the upper bound no smaller than the lower one when the view is larger
    // than the picture, which pins the scroll at 0.
    return {std::clamp(scroll.x, 0, std::max(0, width - view.w)),
            std::clamp(scroll.y, 0, std::max(0, height - view.h))};
}

ViewPoint KeptInView(const MapRect& box, ViewBox view, int width, int height) {
    ViewPoint s{view.x, view.y};
    const int m = kKeepInView;
    // The left and top edges are checked first, so a box wider than the view shows its left or top
    // side.
    if (box.x1 - m < s.x) s.x = box.x1 - m;
    else if (box.x2 + m > s.x + view.w) s.x = box.x2 + m - view.w;
    if (box.y1 - m < s.y) s.y = box.y1 - m;
    else if (box.y2 + m > s.y + view.h) s.y = box.y2 + m - view.h;
    return ClampedScroll(s, view, width, height);
}

ViewPoint ZoomScroll(const PictureMap& before, const PictureMap& after, ViewBox view, std::int32_t anchor, ViewPoint at,
                     double ratio, int width, int height) {
    const MapLabel* was = anchor ? before.LabelOf(anchor) : nullptr;
    const MapLabel* is = anchor ? after.LabelOf(anchor) : nullptr;
    ViewPoint s;
    if (was && is) {
        // The layout is made anew at each step, so scaling the view would
        // leave the label behind; it is the label that keeps its place.
        const ViewPoint from = AnchorPoint(*was), to = AnchorPoint(*is);
        // The new scroll is the label's new anchor minus its old offset in the view: anchored at
        // 300 with view.x = 200 (offset 100), now at 450, gives s.x = 350.
        s = {to.x - (from.x - view.x), to.y - (from.y - view.y)};
    } else {
        // The picture point under at is scaled: view.x = 100, at.x = 50 and ratio 2 give (150 * 2)
        // - 50 = 250.
        s = {static_cast<int>((view.x + at.x) * ratio) - at.x, static_cast<int>((view.y + at.y) * ratio) - at.y};
    }
    return ClampedScroll(s, view, width, height);
}

Explorer::Explorer(LayoutAt layoutAt) : layoutAt_(std::move(layoutAt)) {}

int Explorer::Width() const { return whole_ ? areaWidth_ : ZoomedSide(areaWidth_, step_); }
int Explorer::Height() const { return whole_ ? areaHeight_ : ZoomedSide(areaHeight_, step_); }

void Explorer::SetArea(int width, int height) {
    areaWidth_ = width;
    areaHeight_ = height;
}

void Explorer::SetView(ViewBox view) { view_ = view; }

unsigned Explorer::Drawn(PictureMap map, const DivisorLevels* levels, std::int32_t N) {
    map_ = std::move(map);
    // Only the pointer is kept, so N's levels must outlive their use by Arrow.
    levels_ = levels;
    N_ = N;
    havePicture_ = true;
    if (!centrePending_) return kNone;
    centrePending_ = false;
    const MapLabel* label = centreOn_ ? map_.LabelOf(centreOn_) : nullptr;
    centreOn_ = 0;
    // The view centres on the pending label when the new map has it, else on the middle of the
    // picture.
    const ViewPoint middle = label ? AnchorPoint(*label) : ViewPoint{Width() / 2, Height() / 2};
    const ViewPoint s = ClampedScroll({middle.x - view_.w / 2, middle.y - view_.h / 2}, view_, Width(), Height());
    if (s == Scroll()) return kNone;
    view_.x = s.x;
    view_.y = s.y;
    return kScroll;
}

std::int32_t Explorer::MiddleLabel() const {
    const MapLabel* label = NearestLabel(map_, view_.x + view_.w / 2, view_.y + view_.h / 2);
    return label ? label->value : 0;
}

unsigned Explorer::Press() {
    // The middle label is read from the old map before it is replaced; at 1x no centring is
    // pending.
    if (step_ != 0 && havePicture_ && !map_.Empty()) centreOn_ = MiddleLabel();
    centrePending_ = step_ != 0;
    lit_ = {};
    whole_ = false;
    return kDraw;
}

unsigned Explorer::Drop() {
    if (!havePicture_) return kNone;
    // Press after a drop skips MiddleLabel because havePicture_ is then false, so the label chosen
    // here survives to that press.
    if (step_ != 0 && !whole_) centreOn_ = MiddleLabel();
    havePicture_ = false;
    whole_ = false;
    lit_ = {};
    map_ = {};
    return kDraw;
}

unsigned Explorer::Click(int x, int y, bool second) {
    if (!havePicture_) return kNone;
    // LabelAt, not LabelNear: a click on empty space gives value 0, which clears the highlight.
    const MapLabel* label = map_.LabelAt(x, y);
    unsigned change = kNone;
    const Highlight next = NextHighlight(lit_, label ? label->value : 0, second);
    if (next != lit_) {
        lit_ = next;
        change |= kDraw;
    }
    // The label clicked is the one the keys go on from; it is in view already.
    if (label && label->value != focus_) {
        focus_ = label->value;
        change |= kFocus;
    }
    return change;
}

unsigned Explorer::ClearLit() {
    // Returns kNone when nothing is lit, so the surface does not redraw.
    if (!lit_.Active()) return kNone;
    lit_ = {};
    return kDraw;
}

unsigned Explorer::FocusIn(bool byPointer) {
    // By keyboard, focus goes to N only when the current focus has no label here and N does.
    if (byPointer || !havePicture_ || map_.LabelOf(focus_) || !map_.LabelOf(N_)) return kNone;
    return SetFocus(N_);
}

unsigned Explorer::SetFocus(std::int32_t value) {
    focus_ = value;
    return kFocus | KeepFocusInView();
}

unsigned Explorer::KeepFocusInView() {
    // Focus scrolls the view only when a picture is shown at a zoom step above 1x and not as the
    // whole drawing.
    const MapLabel* label = havePicture_ && step_ != 0 && !whole_ ? map_.LabelOf(focus_) : nullptr;
    if (!label) return kNone;
    const ViewPoint s = KeptInView(HitBox(*label), view_, Width(), Height());
    if (s == Scroll()) return kNone;
    view_.x = s.x;
    view_.y = s.y;
    return kScroll;
}

unsigned Explorer::Arrow(Walk walk) {
    if (!havePicture_ || map_.Labels().empty() || !levels_) return kNone;
    // The first key gives the focus a place to start from.
    if (!map_.LabelOf(focus_)) return SetFocus(map_.Labels().front().value);
    return SetFocus(WalkFrom(map_, *levels_, focus_, walk));
}

unsigned Explorer::Choose(bool second) {
    if (!havePicture_ || map_.Labels().empty()) return kNone;
    unsigned change = kNone;
    // Space or Enter with no focused label starts from the first label drawn, then lights it.
    if (!map_.LabelOf(focus_)) change |= SetFocus(map_.Labels().front().value);
    const Highlight next = NextHighlight(lit_, focus_, second);
    if (next != lit_) {
        lit_ = next;
        change |= kDraw;
    }
    return change;
}

unsigned Explorer::ZoomBy(int steps) {
    // From the whole drawing, zooming in goes through ZoomReset to 1x, and zooming out does
    // nothing.
    if (whole_) return steps > 0 ? ZoomReset() : kNone;
    // The anchor keeps its place about the middle of the view.
    const std::int32_t anchor = map_.LabelOf(focus_) ? focus_ : MiddleLabel();
    return ToStep(step_ + steps, anchor, {view_.w / 2, view_.h / 2});
}

unsigned Explorer::ZoomAt(int steps, int vx, int vy) {
    if (whole_) return steps > 0 ? ZoomReset() : kNone;
    // (vx, vy) is a view point; adding the scroll turns it into a picture point.
    const MapLabel* label = LabelNear(map_, view_.x + vx, view_.y + vy);
    return ToStep(step_ + steps, label ? label->value : 0, {vx, vy});
}

unsigned Explorer::ZoomReset() {
    // Outside the whole drawing this returns to step 0; ToStep gives kNone when the step is
    // already 0.
    if (!whole_) return ToStep(0, 0, {});
    whole_ = false;
    return kDraw;
}

unsigned Explorer::WholeDrawing() {
    if (!havePicture_ || whole_) return kNone;
    whole_ = true;
    step_ = 0;
    view_.x = view_.y = 0;
    return kDraw | kScroll;
}

unsigned Explorer::ToStep(int step, std::int32_t anchor, ViewPoint at) {
    // ratio compares the zoom factors of the new step and the current one, for the fallback
    // scaling in ZoomScroll.
    step = std::clamp(step, 0, kZoomStepCount - 1);
    if (step == step_) return kNone;
    const double ratio = kZoomSteps[step] / kZoomSteps[step_];
    // Going to 1x, or zooming with no picture shown, needs no new layout; the scroll resets only
    // at 1x.
    if (step == 0 || !havePicture_) {
        step_ = step;
        if (step == 0) view_.x = view_.y = 0;
        return kDraw | kScroll;
    }
    // The new layout is asked for before any state changes, so ZoomScroll can compare the old map
    // with the new one; without layoutAt_ the empty map lacks the anchor, so plain scaling
    // applies.
    PictureMap after = layoutAt_ ? layoutAt_(step) : PictureMap{};
    const ViewPoint s =
        ZoomScroll(map_, after, view_, anchor, at, ratio, ZoomedSide(areaWidth_, step), ZoomedSide(areaHeight_, step));
    step_ = step;
    view_.x = s.x;
    view_.y = s.y;
    map_ = std::move(after);
    // This runs after map_ is replaced, so it measures against the new layout; its result is
    // dropped since kScroll is returned anyway.
    KeepFocusInView();
    return kDraw | kScroll;
}

}  // namespace hasse
