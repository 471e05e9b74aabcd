// SPDX-License-Identifier: MIT
// The viewer's pointer, touch and wheel: hover, clicks, drags that pan,
// pinches and Ctrl+wheel that zoom, the wheel that scrolls the page at 1x.
Object.assign(Viewer.prototype, {
  // The label under the pointer: in the picture, or in the one still shown
  // while the next is built under it.
  labelOf(target) {
    const g = target && target.closest ? target.closest('g.n') : null;
    const shown = this.building ? this.building.old : null;
    return g && this.svg && (this.svg.contains(g) || (shown && shown.contains(g))) ? Number(g.dataset.v) : 0;
  },

  // The label a finger's tap at a point of the page means: of the labels
  // whose target (the box, grown to at least TOUCH_PX CSS pixels square
  // round its middle) holds it, the one whose box is nearest, then whose
  // middle is; 0 for none.
  touchLabel(clientX, clientY) {
    const L = this.layout, svg = this.svg && this.topSvg();
    const ctm = svg && svg.getScreenCTM();
    if (!L || !ctm || !ctm.a) return 0;
    const at = new DOMPoint(clientX, clientY).matrixTransform(ctm.inverse());
    const x = at.x, y = at.y, half = TOUCH_PX / 2 / ctm.a;
    let best = 0, bestBox = Infinity, bestMiddle = Infinity;
    for (const v of L.labels) {
      const b = L.boxes[L.labelAt.get(v)], cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
      if (x < Math.min(b[0], cx - half) || x > Math.max(b[2], cx + half) || y < Math.min(b[1], cy - half) ||
        y > Math.max(b[3], cy + half)) continue;
      const bx = Math.max(b[0] - x, 0, x - b[2]), by = Math.max(b[1] - y, 0, y - b[3]);
      const box = bx * bx + by * by, middle = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (box < bestBox || (box === bestBox && middle < bestMiddle)) (best = v), (bestBox = box), (bestMiddle = middle);
    }
    return best;
  },

  listen() {
    const stage = this.stage;
    const near = () => {
      const wanted = this.wanted;
      this.wanted = null;
      if (wanted) wanted();
    };
    for (const type of ['pointerenter', 'focusin', 'keydown']) this.root.addEventListener(type, near);
    stage.addEventListener('pointerover', (e) => {
      const v = this.labelOf(e.target);
      if (v && e.pointerType === 'mouse') this.showTip(v, e.clientX, e.clientY);
    });
    stage.addEventListener('pointerout', (e) => {
      if (this.labelOf(e.target) && !this.labelOf(e.relatedTarget)) this.hideTip();
    });
    stage.addEventListener('pointerenter', (e) => {
      this.pointerIn = true;
      this.pointerAt = { x: e.clientX, y: e.clientY };
    });
    stage.addEventListener('pointerleave', () => {
      this.pointerIn = false;
    });
    stage.addEventListener('pointerdown', (e) => {
      if (!this.data || (e.pointerType === 'mouse' && e.button !== 0)) return;
      // The label pressed is the one clicked; it takes the focus without
      // moving the view. A finger's is the viewer's own choice from where it
      // landed (some browsers move a touch's target to a clickable element
      // near it, by rules of their own).
      const v = e.pointerType === 'touch' ? this.touchLabel(e.clientX, e.clientY) : this.labelOf(e.target);
      this.pressed = v;
      this.pointers.set(e.pointerId, { x: e.clientX, y: e.clientY, x0: e.clientX, y0: e.clientY, v });
      if (this.pointers.size === 2) {
        const [a, b] = Array.from(this.pointers.values());
        this.pinch = Math.hypot(a.x - b.x, a.y - b.y);
      }
      // Held only while zoomed: at 1× a finger scrolls the page.
      if (this.step > 0 || e.pointerType === 'mouse') stage.setPointerCapture(e.pointerId);
    });
    stage.addEventListener('pointermove', (e) => {
      this.pointerAt = { x: e.clientX, y: e.clientY };
      const p = this.pointers.get(e.pointerId);
      if (!p) {
        if (this.tipFor && this.labelOf(e.target) === this.tipFor) this.showTip(this.tipFor, e.clientX, e.clientY);
        return;
      }
      if (this.pointers.size === 2) {
        // Pinch: a step in or out each time the fingers' distance grows
        // or shrinks by a step's ratio.
        p.x = e.clientX;
        p.y = e.clientY;
        p.moved = true;
        const [a, b] = Array.from(this.pointers.values());
        const now = Math.hypot(a.x - b.x, a.y - b.y);
        const mid = this.toView((a.x + b.x) / 2, (a.y + b.y) / 2);
        if (this.pinch > 0 && now / this.pinch > 1.3) (this.pinch = now), this.zoomBy(1, mid);
        else if (this.pinch > 0 && now / this.pinch < 1 / 1.3) (this.pinch = now), this.zoomBy(-1, mid);
        return;
      }
      const r = this.stage.getBoundingClientRect(), size = this.viewSize();
      const dx = e.clientX - p.x, dy = e.clientY - p.y;
      p.x = e.clientX;
      p.y = e.clientY;
      if (Math.hypot(e.clientX - p.x0, e.clientY - p.y0) > 3) p.moved = true;
      if (p.moved) this.panBy((-dx / r.width) * size.w, (-dy / r.height) * size.h);
    });
    const end = (e) => {
      const p = this.pointers.get(e.pointerId);
      this.pointers.delete(e.pointerId);
      if (this.pointers.size < 2) this.pinch = 0;
      this.pressed = 0;
      if (!p || p.moved || e.type === 'pointercancel' || e.button !== 0) return;
      const v = p.v;
      this.choose(v, e.ctrlKey || e.shiftKey || e.metaKey);
      this.tell(v);
      if (v) this.focusLabel(v, true);
    };
    stage.addEventListener('pointerup', end);
    stage.addEventListener('pointercancel', end);
    stage.addEventListener(
      'wheel',
      (e) => {
        if (!this.data || !this.svg) return;
        const unit = e.deltaMode === 1 ? 33 : e.deltaMode === 2 ? this.data.height : 1;
        if (e.ctrlKey) {
          // Ctrl+wheel, and a touchpad's pinch, zoom a step a notch.
          e.preventDefault();
          this.wheel += e.deltaY * unit;
          const at = this.toView(e.clientX, e.clientY);
          while (this.wheel <= -WHEEL_STEP) (this.wheel += WHEEL_STEP), this.zoomBy(1, at);
          while (this.wheel >= WHEEL_STEP) (this.wheel -= WHEEL_STEP), this.zoomBy(-1, at);
          return;
        }
        // The wheel pans a zoomed view and scrolls the page at 1×.
        const dx = e.shiftKey && !e.deltaX ? e.deltaY : e.deltaX, dy = e.shiftKey && !e.deltaX ? 0 : e.deltaY;
        if (this.panBy(dx * unit, dy * unit)) e.preventDefault();
      },
      { passive: false }
    );
    document.addEventListener('keydown', (e) => this.onKey(e));
    stage.addEventListener('focusin', (e) => {
      const g = e.target.closest && e.target.closest('g.n');
      if (g) this.onFocus(g);
    });
    stage.addEventListener('focusout', (e) => {
      if (e.relatedTarget && stage.contains(e.relatedTarget)) return;
      if (!this.ringShown) return;
      // Gone for good, not only redrawn: the ring goes with it.
      setTimeout(() => {
        if (this.svg && this.svg.contains(document.activeElement)) return;
        this.ringShown = false;
        const ring = this.svg && this.svg.querySelector('.hasse-ring');
        if (ring) ring.remove();
      }, 0);
    });
  },
});
