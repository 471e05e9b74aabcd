// SPDX-License-Identifier: MIT
// The viewer's zoom steps and pan: what the person looks at kept in place as
// the window keeps it, the whole drawing, the view kept round the focus.
Object.assign(Viewer.prototype, {
  // A point of the page in view units: pixels of the step's layout from the view's top left.
  toView(clientX, clientY) {
    const r = this.stage.getBoundingClientRect(), v = this.viewSize();
    return { x: ((clientX - r.left) / r.width) * v.w, y: ((clientY - r.top) / r.height) * v.h };
  },

  // The view's size in pixels of the step's layout: the drawing area's,
  // or a part of it shown larger at a zoomed step on a narrow stage.
  viewSize() {
    const d = this.data, m = this.step > 0 && !this.whole ? this.lens : 1;
    return { w: d.width / m, h: d.height / m };
  },

  // How much larger than the drawing area's pixels a zoomed step is shown:
  // on a stage narrower than the area (a phone's), enough for the labels'
  // font to be READ_PX CSS pixels; the plain picture is never enlarged.
  lensFor(step) {
    if (step === 0) return 1;
    const s = this.stage.getBoundingClientRect().width / this.data.width;
    return s > 0 && s < 1 && this.fontPx > 0 ? Math.max(1, READ_PX / (this.fontPx * s)) : 1;
  },

  // Zoom step `step`, keeping what the person looks at where it is on the
  // screen. This is the exploration model's rule (hasse::ZoomScroll in
  // explore/, which the window follows; the browser tests hold the two to
  // each other): the label under the view point `at` (or nearest it) when
  // zoomed about the pointer, else the focused label, else the one nearest
  // the view's middle, keeps its place; then the view keeps the focused label in it.
  setStep(step, at) {
    step = Math.min(Math.max(step, 0), this.steps.length - 1);
    if (this.whole) {
      this.whole = false;
      if (step > 0) step = 0;  // in from the whole drawing is the plain picture
    } else if (step === this.step) {
      // Back where it is: a step asked for and still being unpacked is dropped.
      ++this.zoomRequest;
      this.pending = null;
      return;
    }
    const want = ++this.zoomRequest;
    this.pending = step;
    this.withLayout(step, () => {
      if (want !== this.zoomRequest) return;
      this.pending = null;
      const L = this.layout, size = this.viewSize();
      const p = at || { x: Math.trunc(size.w / 2), y: Math.trunc(size.h / 2) };
      const x = this.sx + p.x, y = this.sy + p.y;
      const a = at ? this.labelAtPoint(L, x, y) || this.nearestLabel(L, x, y)
        : L.labelAt.has(this.focused) ? this.focused : this.nearestLabel(L, x, y);
      const ratio = this.steps[step] / this.steps[this.step];
      // Kept in its place on the screen: where the step is shown larger, so
      // is its distance from the view's corner.
      const lens = this.lensFor(step), k = (this.step > 0 && !this.whole ? this.lens : 1) / lens;
      this.step = step;
      this.lens = lens;
      if (a && this.layout.labelAt.has(a)) {
        const from = this.anchorOf(L, a), to = this.anchorOf(this.layout, a);
        this.sx = to.x - (from.x - this.sx) * k;
        this.sy = to.y - (from.y - this.sy) * k;
      } else {
        this.sx = Math.trunc(x * ratio) - p.x * k;
        this.sy = Math.trunc(y * ratio) - p.y * k;
      }
      this.clamp();
      if (this.focused) this.keepInView(this.focused);
      this.render(false);
      if (this.tipFor) this.hideTip();
    });
  },

  // A step in or out: about the view point `at` for the wheel and a pinch,
  // about the focused label (or the middle) for the keys and buttons.
  zoomBy(steps, at) {
    if (this.whole && steps < 0) return;  // nothing is smaller than the whole drawing
    // From the step last asked for: keys pressed while its layout is unpacked all count.
    const from = this.pending !== null ? this.pending : this.step;
    this.setStep(from + steps, at && { x: Math.round(at.x), y: Math.round(at.y) });
  },

  resetZoom() {
    this.setStep(0);
  },

  showWhole() {
    if (this.whole) return;
    ++this.zoomRequest;
    this.pending = null;
    this.whole = true;
    this.step = 0;
    this.sx = this.sy = 0;
    this.render(false);
  },

  // Whether the view moved: at its edge the wheel scrolls the page instead.
  panBy(dx, dy) {
    if (this.step === 0 || this.whole) return false;
    const x = this.sx, y = this.sy;
    this.sx += dx;
    this.sy += dy;
    this.clamp();
    if (this.sx === x && this.sy === y) return false;
    this.requestRender();
    return true;
  },

  // The label nearest the middle of the view.
  centreLabel() {
    const v = this.viewSize();
    return this.nearestLabel(this.layout, this.sx + Math.trunc(v.w / 2), this.sy + Math.trunc(v.h / 2));
  },

  // The label of layout L whose anchor is nearest (x, y), the first drawn of
  // those as near; 0 for none.
  nearestLabel(L, x, y) {
    let best = 0, bestDistance = -1;
    for (const v of L.labels) {
      const c = this.anchorOf(L, v), dx = c.x - x, dy = c.y - y;
      if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) (best = v), (bestDistance = dx * dx + dy * dy);
    }
    return best;
  },

  // The label of layout L whose hit box holds (x, y), the last drawn there; 0 for none.
  labelAtPoint(L, x, y) {
    for (let i = L.labels.length - 1; i >= 0; --i) {
      const b = L.boxes[L.labelAt.get(L.labels[i])];
      if (x >= b[0] && x < b[2] && y >= b[1] && y < b[3]) return L.labels[i];
    }
    return 0;
  },

  // The view's middle on label v, or on the middle of the picture where it has no such label.
  centreOn(v) {
    const L = this.layout, size = this.viewSize();
    const c = L.labelAt.has(v) ? this.anchorOf(L, v) : { x: Math.trunc(L.w / 2), y: Math.trunc(L.h / 2) };
    this.sx = c.x - Math.trunc(size.w / 2);
    this.sy = c.y - Math.trunc(size.h / 2);
    this.clamp();
  },

  // The zoomed view moved so that label v is in it with room round it.
  keepInView(v) {
    if (this.step === 0 || this.whole) return;
    const L = this.layout, size = this.viewSize();
    if (!L.labelAt.has(v)) return;
    const b = L.boxes[L.labelAt.get(v)];
    const m = this.data.keepInView;
    if (b[0] - m < this.sx) this.sx = b[0] - m;
    else if (b[2] + m > this.sx + size.w) this.sx = b[2] + m - size.w;
    if (b[1] - m < this.sy) this.sy = b[1] - m;
    else if (b[3] + m > this.sy + size.h) this.sy = b[3] + m - size.h;
    this.clamp();
  },

  // The zoom between the buttons, and which of them can do something.
  showFactor() {
    const text = this.whole ? 'Whole drawing' : zoomText(this.steps[this.step]);
    const zoom = this.whole ? 'whole' : String(this.steps[this.step]);
    if (this.factor.textContent !== text) this.factor.textContent = text;
    if (this.root.dataset.zoom !== zoom) this.root.dataset.zoom = zoom;
    this.canZoom();
  },

  // A zoom button that would do nothing says so (and stays in the tab order).
  canZoom() {
    const z = this.zoomButtons, top = this.step === this.steps.length - 1;
    const able = [[z.out, !this.whole && this.step > 0], [z.in, this.whole || !top], [z.whole, !this.whole],
      [z.one, this.whole || this.step > 0]];
    for (const [b, on] of able) {
      const off = !this.data || !on ? 'true' : 'false';
      if (b.getAttribute('aria-disabled') !== off) b.setAttribute('aria-disabled', off);
    }
  },
});
