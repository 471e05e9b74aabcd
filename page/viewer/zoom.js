// SPDX-License-Identifier: MIT
// The viewer's zoom steps and pan: the point under the pointer kept in place
// as the window keeps it, the whole drawing, the view kept round the focus.
Object.assign(Viewer.prototype, {
  // A point of the page in view units: pixels of the drawing area from its top left.
  toView(clientX, clientY) {
    const r = this.stage.getBoundingClientRect();
    return { x: ((clientX - r.left) / r.width) * this.data.width, y: ((clientY - r.top) / r.height) * this.data.height };
  },

  // Zoom step `step`, the layout point under view point (vx, vy) kept in
  // place as the window keeps it.
  setStep(step, vx, vy) {
    step = Math.min(Math.max(step, 0), ZOOMS.length - 1);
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
      const ratio = ZOOMS[step] / ZOOMS[this.step];
      const px = this.sx + vx, py = this.sy + vy;
      this.step = step;
      this.sx = Math.trunc(px * ratio) - vx;
      this.sy = Math.trunc(py * ratio) - vy;
      this.clamp();
      this.render(false);
      if (this.tipFor) this.hideTip();
    });
  },

  // About the pointer when it is over the picture, else about the view's centre.
  zoomBy(steps, at) {
    if (this.whole && steps < 0) return;  // nothing is smaller than the whole drawing
    const d = this.data;
    if (!at) at = this.pointerIn && this.pointerAt ? this.toView(this.pointerAt.x, this.pointerAt.y) : null;
    if (!at) at = { x: Math.trunc(d.width / 2), y: Math.trunc(d.height / 2) };
    // From the step last asked for: keys pressed while its layout is unpacked all count.
    const from = this.pending !== null ? this.pending : this.step;
    this.setStep(from + steps, Math.round(at.x), Math.round(at.y));
  },

  resetZoom() {
    this.setStep(0, 0, 0);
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
    const L = this.layout, d = this.data;
    const cx = this.sx + Math.trunc(d.width / 2), cy = this.sy + Math.trunc(d.height / 2);
    let best = 0, bestDistance = -1;
    for (const v of L.labelAt.keys()) {
      const c = this.centreOf(L, v), dx = c.x - cx, dy = c.y - cy;
      if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) (best = v), (bestDistance = dx * dx + dy * dy);
    }
    return best;
  },

  // The view's middle on label v, or on the middle of the picture where it has no such label.
  centreOn(v) {
    const L = this.layout, d = this.data;
    const c = L.labelAt.has(v) ? this.centreOf(L, v) : { x: Math.trunc(L.w / 2), y: Math.trunc(L.h / 2) };
    this.sx = Math.trunc(c.x) - Math.trunc(d.width / 2);
    this.sy = Math.trunc(c.y) - Math.trunc(d.height / 2);
    this.clamp();
  },

  // The zoomed view moved so that label v is in it with room round it.
  keepInView(v) {
    if (this.step === 0 || this.whole) return;
    const L = this.layout, d = this.data;
    if (!L.labelAt.has(v)) return;
    const b = L.boxes[L.labelAt.get(v)];
    const m = KEEP_IN_VIEW;
    if (b[0] - m < this.sx) this.sx = b[0] - m;
    else if (b[2] + m > this.sx + d.width) this.sx = b[2] + m - d.width;
    if (b[1] - m < this.sy) this.sy = b[1] - m;
    else if (b[3] + m > this.sy + d.height) this.sy = b[3] + m - d.height;
    this.clamp();
  },

  // The zoom between the buttons, and which of them can do something.
  showFactor() {
    const text = this.whole ? 'Whole drawing' : zoomText(ZOOMS[this.step]);
    const zoom = this.whole ? 'whole' : String(ZOOMS[this.step]);
    if (this.factor.textContent !== text) this.factor.textContent = text;
    if (this.root.dataset.zoom !== zoom) this.root.dataset.zoom = zoom;
    this.canZoom();
  },

  // A zoom button that would do nothing says so (and stays in the tab order).
  canZoom() {
    const z = this.zoomButtons, top = this.step === ZOOMS.length - 1;
    const able = [[z.out, !this.whole && this.step > 0], [z.in, this.whole || !top], [z.whole, !this.whole],
      [z.one, this.whole || this.step > 0]];
    for (const [b, on] of able) {
      const off = !this.data || !on ? 'true' : 'false';
      if (b.getAttribute('aria-disabled') !== off) b.setAttribute('aria-disabled', off);
    }
  },
});
