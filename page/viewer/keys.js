// SPDX-License-Identifier: MIT
// The viewer's keyboard: the focus on a label and its ring, the arrows along
// the lines and levels, the zoom keys, Enter, Space and Esc.
Object.assign(Viewer.prototype, {
  // The focus on label v: the view moved to it when zoomed (unless `still`:
  // a click never moves the view), the ring round it, and the one label Tab reaches.
  focusLabel(v, still) {
    if (!this.layout.labelAt.has(v)) return;
    this.place(v, still);
    // While the next picture is built the label may be only in the one
    // shown, or in neither yet: then the stage holds the focus for it.
    const b = this.building;
    const g = this.labelElement(v) || (b && this.labelElement(v, b.old)) || this.stage;
    if (document.activeElement !== g) g.focus({ preventScroll: true });
    if (!still) this.revealOnPage(v);
  },

  // The page scrolled, where it must, so that label v is on the screen with
  // room round it; the stage itself never scrolls (the view moves in it).
  revealOnPage(v) {
    const L = this.layout;
    if (!L.labelAt.has(v)) return;
    const b = L.boxes[L.labelAt.get(v)], view = this.viewRect(), s = this.stage.getBoundingClientRect();
    const kx = s.width / view.w, ky = s.height / view.h, m = this.data.keepInView;
    const x1 = s.left + (b[0] - view.x) * kx, x2 = s.left + (b[2] - view.x) * kx;
    const y1 = s.top + (b[1] - view.y) * ky, y2 = s.top + (b[3] - view.y) * ky;
    const w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
    const dx = x1 < m ? x1 - m : x2 > w - m ? x2 - (w - m) : 0;
    const dy = y1 < m ? y1 - m : y2 > h - m ? y2 - (h - m) : 0;
    if (dx || dy) window.scrollBy(dx, dy);
  },

  place(v, still) {
    this.focused = v;
    this.ringShown = true;
    if (!still) this.keepInView(v);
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
    // Focused by a press of the pointer: the view stays where it is.
    this.place(v, this.pressed === v);
  },

  // Where arrow `key` takes the focus from label v in the picture shown,
  // 0 for nowhere: the window's walk over that drawing (hasse::WalkFrom),
  // which the layout carries.
  neighbour(v, key) {
    const L = this.layout, i = L.rank.get(v), k = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].indexOf(key);
    const step = i === undefined || k < 0 ? 0 : L.walk[4 * i + k];
    return step ? L.labels[i + step] : 0;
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
