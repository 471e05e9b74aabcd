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
      // The label pressed is the one clicked; it takes the focus without moving the view.
      const v = this.labelOf(e.target);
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
      const r = this.stage.getBoundingClientRect();
      const dx = e.clientX - p.x, dy = e.clientY - p.y;
      p.x = e.clientX;
      p.y = e.clientY;
      if (Math.hypot(e.clientX - p.x0, e.clientY - p.y0) > 3) p.moved = true;
      if (p.moved) this.panBy((-dx / r.width) * this.data.width, (-dy / r.height) * this.data.height);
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
