// SPDX-License-Identifier: MIT
// The viewer's drawing: what of a layout is in view, put in the document as
// SVG, slid under the view when it pans, and lit anew in place.
Object.assign(Viewer.prototype, {
  // The part of the layout shown, in its pixels.
  viewRect() {
    const d = this.data, L = this.layout;
    if (this.whole) {
      const e = L.extent;
      const x1 = Math.min(0, e[0]), y1 = Math.min(0, e[1]);
      return { x: x1, y: y1, w: Math.max(d.width, e[2]) - x1, h: Math.max(d.height, e[3]) - y1 };
    }
    return { x: this.sx, y: this.sy, w: d.width, h: d.height };
  },

  // Where the view may go at this step: over the zoomed area and all the
  // display drew, what lies left of or above it too; nowhere at 1×.
  bounds() {
    const L = this.layout, d = this.data;
    if (this.step === 0 || this.whole) return { x1: 0, y1: 0, x2: 0, y2: 0 };
    const e = L.extent;
    return { x1: Math.min(0, e[0]), y1: Math.min(0, e[1]),
      x2: Math.max(L.w, e[2]) - d.width, y2: Math.max(L.h, e[3]) - d.height };
  },

  clamp() {
    const b = this.bounds();
    this.sx = Math.round(Math.min(Math.max(this.sx, b.x1), Math.max(b.x1, b.x2)));
    this.sy = Math.round(Math.min(Math.max(this.sy, b.y1), Math.max(b.y1, b.y2)));
  },

  requestRender() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.render(false);
    });
  },

  // Puts in the document what lies in and round the view; a view still
  // inside what was put there only moves the viewBox.
  // With `later`, only the first part of a large view goes in now, the
  // others into `later` to add in order.
  render(force, later) {
    if (!this.data || !this.layout) return;
    const t0 = performance.now();
    const view = this.viewRect();
    const r = this.region;
    const key = this.step + (this.whole ? 'w' : '');
    if (!force && r && this.regionKey === key && view.x >= r.x && view.y >= r.y &&
        view.x + view.w <= r.x + r.w && view.y + view.h <= r.y + r.h) {
      this.slide(view, r);
      this.lastFrameMs = performance.now() - t0;
      return;
    }
    // Zoomed, what is drawn reaches a quarter of the view round it once
    // the view pans, so that a pan redraws only now and then; a new step
    // draws the view alone first.
    const zoomed = this.step > 0 && !this.whole;
    const m = zoomed && this.regionKey === key ? 0.25 : 0.02;
    const region = zoomed ? { x: view.x - view.w * m, y: view.y - view.h * m, w: view.w * (1 + 2 * m),
      h: view.h * (1 + 2 * m) } : view;
    const hadFocus = this.svg && this.svg.contains(document.activeElement);
    // The plain picture, laid out once, stays in the document hidden under
    // a zoomed view or the whole drawing, so that coming back to 1× costs
    // no layout.
    const kept = this.base && this.base.isConnected ? this.base : null;
    const reuse = key === '0' && kept && !force && !later;
    if (reuse) {
      if (this.svg !== kept) this.svg.remove();
      kept.classList.remove('hasse-kept');
      this.svg = kept;
      this.base = null;
    } else {
      if (this.svg && this.regionKey === '0' && key !== '0' && !later) {
        this.base = this.svg;
        this.base.classList.add('hasse-kept');
      } else if (key === '0') {
        this.base = null;
      }
      for (const child of Array.from(this.stage.children)) if (child !== this.base) child.remove();
      let markup;
      if (later) {
        const pieces = this.markup(region, region, 150);
        later.push(...pieces.slice(1));
        markup = pieces[0];
      } else {
        markup = this.markup(region, region, 0);
      }
      this.stage.insertAdjacentHTML('beforeend', markup);
      this.svg = this.stage.lastElementChild;
      this.svg.classList.toggle('hasse-over', !!this.base);
    }
    this.stage.classList.toggle('hasse-zoomed', zoomed);
    if (zoomed) this.slide(view, region);
    // Through the style object: the page's policy refuses style attributes.
    this.svg.style.setProperty('--hasse-d', this.data.colors.divisors);
    this.svg.style.setProperty('--hasse-m', this.data.colors.multiples);
    this.region = region;
    this.regionKey = key;
    if (reuse) this.relight();
    this.factor.textContent = this.whole ? 'Whole drawing' : zoomText(ZOOMS[this.step]);
    this.root.dataset.zoom = this.whole ? 'whole' : String(ZOOMS[this.step]);
    if (hadFocus && this.focused) {
      const g = this.labelElement(this.focused);
      if (g) g.focus({ preventScroll: true });
    }
    this.lastFrameMs = performance.now() - t0;
  },

  // Zoomed, the drawn region is moved under the view by a transform alone,
  // which costs no layout: its size and place in per cent of the view.
  slide(view, region) {
    if (region === view) return;
    const st = this.svg.style;
    st.width = (100 * region.w) / view.w + '%';
    st.transform = 'translate(' + (100 * (region.x - view.x)) / region.w + '%,' +
      (100 * (region.y - view.y)) / region.h + '%)';
  },

  // The SVG of what lies in `region`, in pieces of `split` labels each when
  // `split` is given: the first piece the whole element, then its further children.
  markup(view, region, split) {
    const L = this.layout, h = this.h, data = this.data, colors = data.colors;
    const items = L.items, boxes = L.boxes;
    const tab = this.focused && L.labelAt.has(this.focused) ? this.focused : this.tabStop;
    const classes = ['', ' lit-d', ' lit-m', ' lit-b'];
    const pieces = [];
    let count = 0;
    const zoomed = this.step > 0 && !this.whole;
    const out = ['<svg xmlns="' + SVGNS + '" class="hasse-svg" width="' + (zoomed ? view.w : data.width) + '" height="' +
      (zoomed ? view.h : data.height) + '" viewBox="' + view.x + ' ' + view.y + ' ' + view.w + ' ' + view.h + '"><defs><linearGradient id="hasse-both"><stop offset="0.5"' +
      ' stop-color="' + colors.divisors + '"/><stop offset="0.5" stop-color="' + colors.multiples +
      '"/></linearGradient></defs>'];
    // Lines of one group go in one element, a path a pen colour; the lit
    // steps over them, below what follows.
    let run = -1, pen = null, lit = null;
    const close = () => {
      if (run < 0) return;
      if (pen !== null) out.push('"/>');
      for (const role of [1, 2])
        if (lit[role].length)
          out.push('<path stroke="' + (role === 2 ? colors.multiples : colors.divisors) + '" d="' +
            lit[role].join('') + '" class="hasse-lit"/>');
      out.push('</g>');
      run = -1;
      pen = null;
    };
    for (let i = 0; i < items.length; ++i) {
      const it = items[i];
      const kind = it[0];
      if (kind === 0 && (it[1] === tab || it[1] === this.focused)) {
        // The focused label and the one Tab reaches are always there.
      } else if (!intersects(boxes[i], region)) {
        continue;
      }
      if (kind === 1) {
        if (it[1] !== run) {
          close();
          out.push('<g class="r" data-run="' + it[1] + '">');
          run = it[1];
          lit = [null, [], []];
        }
        if (it[2] !== pen) {
          if (pen !== null) out.push('"/>');
          out.push('<path stroke="' + it[2] + '" d="');
          pen = it[2];
        }
        out.push('M' + it[3] + ' ' + it[4] + 'L' + it[5] + ' ' + it[6]);
        if (h.d) litSteps(h, it, lit);
        continue;
      }
      close();
      if (split && kind === 0 && ++count % split === 0) pieces.push(out.splice(1).join(''));
      if (kind === 2) {
        out.push(it[5]);
        continue;
      }
      const v = it[1], role = labelRole(h, v);
      const name = this.nameOf(v, role);
      const m = it[6];
      out.push('<g class="n' + classes[role] + '" data-v="' + v + '" role="button" aria-label="' +
        escapeAttribute(name) + '" tabindex="' + (v === tab ? 0 : -1) + '"' +
        (v === h.d || v === h.e ? ' aria-pressed="true"' : '') + m.slice(m.indexOf('>')));
    }
    close();
    if (this.ringShown && this.focused && L.labelAt.has(this.focused)) {
      const b = boxes[L.labelAt.get(this.focused)];
      const rect = (cls, grow) => '<rect class="' + cls + '" x="' + (b[0] - grow) + '" y="' + (b[1] - grow) +
        '" width="' + (b[2] - b[0] + 2 * grow) + '" height="' + (b[3] - b[1] + 2 * grow) + '"/>';
      out.push('<g class="hasse-ring" visibility="visible">' + rect('hasse-ring-light', 2) +
        rect('hasse-ring-dark', 2) + '</g>');
    }
    out.push('</svg>');
    if (!split) return out.join('');
    pieces.push(out.splice(1).join('').slice(0, -'</svg>'.length));
    // The first piece opens and closes the element; the others go into it.
    return [out[0] + pieces[0] + '</svg>', ...pieces.slice(1)];
  },

  // "12 = 2² · 3, 6 divisors", and how it is lit.
  nameOf(v, role) {
    const tip = (this.data.tips[v] || String(v)).split('\n').slice(0, 2).join(', ');
    return role ? tip + ', ' + ROLE_WORDS[role] : tip;
  },

  // The highlight changed: the labels and lines in the document lit anew in place.
  relight() {
    if (!this.svg || !this.region) return this.render(true);
    const h = this.h, L = this.layout, colors = this.data.colors;
    const classes = ['n', 'n lit-d', 'n lit-m', 'n lit-b'];
    for (const g of this.svg.querySelectorAll('g.n')) {
      const v = Number(g.dataset.v), role = labelRole(h, v);
      const cls = classes[role];
      if (g.getAttribute('class') !== cls) {
        g.setAttribute('class', cls);
        g.setAttribute('aria-label', this.nameOf(v, role));
      }
      if (v === h.d || v === h.e) g.setAttribute('aria-pressed', 'true');
      else g.removeAttribute('aria-pressed');
    }
    for (const p of this.svg.querySelectorAll('path.hasse-lit')) p.remove();
    if (!h.d) return;
    const runs = new Map();
    for (const g of this.svg.querySelectorAll('g.r')) runs.set(Number(g.dataset.run), g);
    const lit = new Map();
    for (let i = 0; i < L.items.length; ++i) {
      const it = L.items[i];
      if (it[0] !== 1 || !intersects(L.boxes[i], this.region)) continue;
      if (!lit.has(it[1])) lit.set(it[1], [null, [], []]);
      litSteps(h, it, lit.get(it[1]));
    }
    for (const [run, parts] of lit) {
      const g = runs.get(run);
      if (!g) continue;
      for (const role of [1, 2]) {
        if (!parts[role].length) continue;
        const p = document.createElementNS(SVGNS, 'path');
        p.setAttribute('stroke', role === 2 ? colors.multiples : colors.divisors);
        p.setAttribute('d', parts[role].join(''));
        p.setAttribute('class', 'hasse-lit');
        g.appendChild(p);
      }
    }
  },

  labelElement(v) {
    return this.svg ? this.svg.querySelector('g.n[data-v="' + v + '"]') : null;
  },
});
