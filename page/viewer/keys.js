// SPDX-License-Identifier: MIT
// The viewer's keyboard: the focus on a label and its ring, the arrows along
// the lines and levels, the zoom keys, Enter, Space and Esc.
Object.assign(Viewer.prototype, {
  // The focus on label v: the view moved to it when zoomed, the ring
  // round it, and the one label Tab reaches.
  focusLabel(v) {
    if (!this.layout.labelAt.has(v)) return;
    this.place(v);
    // While the next picture is built the label may be only in the one
    // shown, or in neither yet: then the stage holds the focus for it.
    const b = this.building;
    const g = this.labelElement(v) || (b && this.labelElement(v, b.old)) || this.stage;
    if (document.activeElement !== g) g.focus({ preventScroll: true });
    this.revealOnPage(v);
  },

  // The page scrolled, where it must, so that label v is on the screen with
  // room round it; the stage itself never scrolls (the view moves in it).
  revealOnPage(v) {
    const L = this.layout;
    if (!L.labelAt.has(v)) return;
    const b = L.boxes[L.labelAt.get(v)], view = this.viewRect(), s = this.stage.getBoundingClientRect();
    const kx = s.width / view.w, ky = s.height / view.h, m = KEEP_IN_VIEW;
    const x1 = s.left + (b[0] - view.x) * kx, x2 = s.left + (b[2] - view.x) * kx;
    const y1 = s.top + (b[1] - view.y) * ky, y2 = s.top + (b[3] - view.y) * ky;
    const w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
    const dx = x1 < m ? x1 - m : x2 > w - m ? x2 - (w - m) : 0;
    const dy = y1 < m ? y1 - m : y2 > h - m ? y2 - (h - m) : 0;
    if (dx || dy) window.scrollBy(dx, dy);
  },

  place(v) {
    this.focused = v;
    this.ringShown = true;
    this.keepInView(v);
    // Not in the document yet: drawn with the next view.
    if (!this.labelElement(v)) this.region = null;
    this.render(false);
    this.setTabStop(v);
    this.ring(v);
  },

  // Whether the focus is on a label of the picture, or held by the stage for one.
  hasFocus(svg) {
    const a = document.activeElement;
    return a === this.stage || (!!svg && svg.contains(a));
  },

  // A picture back in view after the focus moved elsewhere: the label
  // focused since is the one Tab reaches, and has the ring.
  markFocus() {
    if (!this.focused || !this.labelElement(this.focused)) return;
    this.setTabStop(this.focused);
    if (this.ringShown) this.ring(this.focused);
  },

  // Label v the one of the picture that Tab reaches.
  setTabStop(v) {
    const g = this.labelElement(v);
    if (!g) return;
    for (const other of this.svg.querySelectorAll('g.n[tabindex="0"]')) if (other !== g) other.setAttribute('tabindex', '-1');
    g.setAttribute('tabindex', '0');
  },

  // The focus ring round label v, in place of any other.
  ring(v) {
    const L = this.layout;
    const old = this.svg.querySelector('.hasse-ring');
    if (old) old.remove();
    if (!L.labelAt.has(v)) return;
    const b = L.boxes[L.labelAt.get(v)];
    const ring = document.createElementNS(SVGNS, 'g');
    ring.setAttribute('class', 'hasse-ring');
    ring.setAttribute('visibility', 'visible');
    for (const cls of ['hasse-ring-light', 'hasse-ring-dark']) {
      const r = document.createElementNS(SVGNS, 'rect');
      r.setAttribute('class', cls);
      r.setAttribute('x', b[0] - 2);
      r.setAttribute('y', b[1] - 2);
      r.setAttribute('width', b[2] - b[0] + 4);
      r.setAttribute('height', b[3] - b[1] + 4);
      ring.appendChild(r);
    }
    this.topSvg().appendChild(ring);
  },

  onFocus(g) {
    const v = Number(g.dataset.v);
    this.tell(v);
    if (v === this.focused && this.ringShown && this.svg.querySelector('.hasse-ring')) return;
    this.place(v);
  },

  // The neighbour of v along a line up or down, nearest in x; along its
  // level to the left or right.
  neighbour(v, key) {
    const first = this.cache[0];
    const c = this.centreOf(first, v);
    if (key === 'ArrowUp' || key === 'ArrowDown') {
      const list = (key === 'ArrowUp' ? this.up : this.down).get(v) || [];
      let best = 0, bestDist = Infinity;
      for (const w of list) {
        const d = Math.abs(this.centreOf(first, w).x - c.x);
        if (d < bestDist) (best = w), (bestDist = d);
      }
      return best;
    }
    const row = this.rows.get(this.level.get(v));
    const i = row.indexOf(v) + (key === 'ArrowRight' ? 1 : -1);
    return i >= 0 && i < row.length ? row[i] : 0;
  },

  // Keys for the picture: the zoom keys whenever it has the focus or the
  // pointer, the rest on a focused label.
  onKey(e) {
    if (!this.data || !this.layout || e.altKey || e.metaKey) return;
    // Typing in a box elsewhere on the page is not for the picture.
    const t = e.target;
    if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName))) return;
    const inside = this.root.contains(document.activeElement) || this.pointerIn;
    if (!inside) return;
    const g = e.target.closest && e.target.closest('g.n');
    const done = () => e.preventDefault();
    if (e.key === 'Escape') {
      this.choose(0, false);
      this.hideTip();
      return done();
    }
    if (!e.ctrlKey) {
      if (e.key === '+' || e.key === '=') return this.zoomBy(1), done();
      if (e.key === '-') return this.zoomBy(-1), done();
      if (e.key === '0') return this.resetZoom(), done();
      if (e.key === '9') return this.showWhole(), done();
    }
    // A label of the picture, or of the one still shown while the next is
    // built, or the stage holding the focus for the label focused.
    const held = t === this.stage && this.focused;
    if (!held && (!g || !this.labelOf(g))) return;
    // While the next picture is built the focus may still be on the one
    // shown; the label focused is the one the keys move from.
    const v = held || (this.building && this.focused) ? this.focused : Number(g.dataset.v);
    if (e.key.startsWith('Arrow')) {
      const w = this.neighbour(v, e.key);
      if (w) this.focusLabel(w);
      done();
    } else if (e.key === 'Enter' || e.key === ' ') {
      this.choose(v, e.shiftKey);
      this.tell(v);
      this.showTip(v);
      done();
    }
  },
});
