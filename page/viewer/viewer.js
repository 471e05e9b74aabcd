// SPDX-License-Identifier: MIT
// The drawing area of a web page: hover text, lighting divisors and multiples,
// gcd and lcm of two labels, zoom and pan, and the keyboard. What is where
// comes from the layouts the program drew, one for each zoom step (the
// display laid out anew at the larger size, as the window zooms); only the
// part of a layout near the view is put in the document.
// This part: the viewer, its controls, taking a picture and its layouts.
class Viewer {
  constructor(root) {
    this.root = root;
    this.stage = root.querySelector('.hasse-stage');
    // It holds the focus for a label while the picture that has it is drawn.
    this.stage.tabIndex = -1;
    this.tip = root.querySelector('.hasse-tip');
    this.status = root.querySelector('.hasse-status');
    this.h = { d: 0, e: 0 };
    this.focused = 0;
    this.pointers = new Map();
    this.pointerIn = false;
    this.wheel = 0;
    this.data = null;
    this.buildControls();
    this.listen();
  }

  // The zoom controls and the information line, under the picture and its caption.
  buildControls() {
    const bar = document.createElement('div');
    bar.className = 'hasse-zoom';
    bar.setAttribute('role', 'toolbar');
    bar.setAttribute('aria-label', 'Zoom');
    const button = (text, label, keys, action) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.setAttribute('aria-label', label);
      b.title = label + ' (' + keys + ')';
      b.addEventListener('click', () => this.data && action());
      bar.appendChild(b);
      return b;
    };
    const out = button('−', 'Zoom out', '-', () => this.zoomBy(-1));
    this.factor = document.createElement('output');
    this.factor.className = 'hasse-factor';
    this.factor.setAttribute('aria-label', 'Zoom factor');
    this.factor.textContent = zoomText(1);
    bar.appendChild(this.factor);
    this.zoomButtons = { out, in: button('+', 'Zoom in', '+', () => this.zoomBy(1)),
      whole: button('Whole drawing', 'Whole drawing', '9', () => this.showWhole()),
      one: button('1:1', '1:1, actual size', '0', () => this.resetZoom()) };
    this.info = document.createElement('p');
    this.info.className = 'hasse-info';
    // Not a live region: whatever writes it also moves the focus to the label,
    // whose name a screen reader reads; read twice, a move was said twice.
    this.root.append(bar, this.info);
    this.bar = bar;
    this.canZoom();
  }

  // Takes a picture's data (hover texts, lit colours, starting highlight)
  // and its layouts: `layouts.get(step)` gives the layout of zoom step
  // `step`, or a promise of it. With `keepZoom`, a zoomed view stays at its
  // step, on the label at its middle where the new picture has it, as a new
  // press in the window keeps it.
  show(data, layouts, keepZoom) {
    const keep = keepZoom ? (this.data ? this.keptView() : this.kept) : null;
    this.kept = null;
    this.dropBuild();
    this.data = data;
    this.steps = data.zooms;
    this.source = layouts;
    this.cache = new Array(this.steps.length);
    this.region = null;
    this.base = null;
    this.step = 0;
    this.pending = null;
    this.whole = false;
    this.sx = this.sy = 0;
    this.focused = 0;
    this.info.textContent = '';
    this.hideTip();
    // The stage keeps the drawing area's size and shape, whatever is drawn in it.
    this.stage.style.width = data.width + 'px';
    this.stage.style.aspectRatio = data.width + ' / ' + data.height;
    this.stage.style.setProperty('--hasse-cover', this.colourBehind());
    delete this.root.dataset.ready;
    this.withLayout(0, (layout) => {
      if (this.data !== data) return;
      this.learn(layout);
      const h = { d: data.start[0] || 0, e: data.start[1] || 0 };
      const ready = () => {
        this.readyAt = performance.now();
        this.root.dataset.ready = '1';
        // The other steps unpacked once someone comes near the picture.
        if (layouts.prefetch) this.wanted = () => this.prefetch(data, 1);
      };
      if (!layouts.progressive) {
        if (!keep) return this.setHighlight(h), ready();
        return this.withLayout(keep.step, () => {
          if (this.data !== data) return;
          this.step = keep.step;
          this.lens = this.lensFor(keep.step);
          this.centreOn(keep.v);
          this.setHighlight(h);
          ready();
        });
      }
      // A large picture drawn a part a frame, so that the page answers meanwhile.
      this.h = h;
      if (h.e) (h.g = gcd(h.d, h.e)), (h.l = lcm(h.d, h.e));
      this.root.dataset.lit = h.d ? h.d + (h.e ? ',' + h.e : '') : '';
      if (this.status) this.status.textContent = this.describe();
      const parts = [];
      this.render(true, parts);
      const more = () => {
        if (this.data !== data) return;
        if (!parts.length || this.regionKey !== '0') {
          // Painted once more whole, in a layer of its own for two frames:
          // the parts rastered as they came in differ by a shade at tile
          // edges from the picture painted at once. The layer is the
          // stage's: any style change on the SVG lays out all its texts again.
          const st = this.stage.style;
          const frames = (n, then) => (n ? requestAnimationFrame(() => frames(n - 1, then)) : then());
          return frames(2, () => {
            st.transform = 'translateZ(0)';
            frames(2, () => {
              st.removeProperty('transform');
              ready();
            });
          });
        }
        this.svg.insertAdjacentHTML('beforeend', parts.shift());
        requestAnimationFrame(more);
      };
      requestAnimationFrame(more);
    });
  }

  // The colour the page shows behind the stage: the first ancestor's
  // background that is not transparent.
  colourBehind() {
    for (let e = this.stage.parentElement; e; e = e.parentElement) {
      const c = getComputedStyle(e).backgroundColor;
      if (c && c !== 'transparent' && !/rgba\(.*, 0\)$/.test(c)) return c;
    }
    return 'Canvas';
  }

  // The other steps unpacked one at a time while the page is idle, so
  // that a zoom finds its layout ready; a zoom before that unpacks its own.
  prefetch(data, step) {
    if (this.data !== data || step >= this.steps.length) return;
    const later = window.requestIdleCallback || ((f) => setTimeout(f, 50));
    later(() => this.withLayout(step, () => this.prefetch(data, step + 1)));
  }

  // Where a zoomed view is, for the next picture to keep.
  keptView() {
    return this.step > 0 && !this.whole ? { step: this.step, v: this.centreLabel() } : null;
  }

  // No picture: the stage holds whatever the page put there. The zoom stays
  // for the next picture, as the window keeps it when the picture goes.
  clear() {
    this.kept = this.data ? this.keptView() : this.kept;
    this.dropBuild();
    this.data = null;
    this.base = null;
    this.cache = null;
    this.region = null;
    this.svg = this.stage.querySelector('svg');
    this.hideTip();
    this.info.textContent = '';
    this.factor.textContent = zoomText(this.kept ? this.steps[this.kept.step] : 1);
    delete this.root.dataset.zoom;
    this.canZoom();
  }

  // A step being built for the picture before is no longer wanted; what it
  // put in the stage goes with the rest.
  dropBuild() {
    this.building = null;
    delete this.root.dataset.building;
  }

  withLayout(step, then) {
    const have = this.cache[step];
    if (have) return then(have);
    const got = this.source.get(step);
    const take = (layout) => {
      this.cache[step] = prepare(typeof layout === 'string' ? JSON.parse(layout) : layout, this.cache[0] || layout);
      then(this.cache[step]);
    };
    if (got && typeof got.then === 'function') got.then(take);
    else take(got);
  }

  // The label Tab reaches first: N, else the first drawn; and the labels'
  // smallest font, which a zoomed step on a narrow stage enlarges to read.
  learn(layout) {
    this.tabStop = layout.labelAt.has(this.data.N) ? this.data.N : layout.labels[0] || 0;
    let px = 0;
    for (const it of layout.items) {
      const m = it[0] === 0 && /font-size="([0-9.]+)"/.exec(it[6]);
      if (m && (!px || Number(m[1]) < px)) px = Number(m[1]);
    }
    this.fontPx = px;
  }

  // Where label v's anchor is in layout L: the middle of its hit box, in whole pixels.
  anchorOf(L, v) {
    const b = L.boxes[L.labelAt.get(v)];
    return { x: Math.trunc((b[0] + b[2]) / 2), y: Math.trunc((b[1] + b[3]) / 2) };
  }

  get layout() {
    return this.cache ? this.cache[this.whole ? 0 : this.step] : null;
  }
}
Viewer.prototype.zoomRequest = 0;
Viewer.prototype.steps = [1];  // the zoom factors, from the program's data; 1x alone before any
Viewer.prototype.pressed = 0;  // the label a pointer is pressed on
Viewer.prototype.kept = null;  // the zoomed view a cleared picture had
Viewer.prototype.pending = null;
Viewer.prototype.lens = 1;  // how much larger than the area's pixels the zoomed step is shown
Viewer.prototype.fontPx = 0;  // the labels' smallest font, in the area's pixels  // the zoom step asked for while its layout is unpacked
