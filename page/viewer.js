// SPDX-License-Identifier: MIT
// The drawing area of a web page: hover text, lighting divisors and multiples,
// gcd and lcm of two labels, zoom and pan, and the keyboard. What is where
// comes from the layouts the program drew, one for each zoom step (the
// display laid out anew at the larger size, as the window zooms); only the
// part of a layout near the view is put in the document.
'use strict';
(function () {
  const SVGNS = 'http://www.w3.org/2000/svg';
  const ZOOMS = [1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32];  // the window's steps
  const WHEEL_STEP = 100;  // a wheel notch in pixels: one zoom step
  const KEEP_IN_VIEW = 24;  // room kept round a focused label, as the window does

  function gcd(a, b) {
    while (b) [a, b] = [b, a % b];
    return a;
  }
  function lcm(a, b) {
    return (a / gcd(a, b)) * b;
  }

  // Roles as the window has them: 1 divisor, 2 multiple, 3 both, 0 none.
  function labelRole(h, v) {
    if (!h.d) return 0;
    if (!h.e) {
      if (v === h.d) return 3;
      if (h.d % v === 0) return 1;
      if (v % h.d === 0) return 2;
      return 0;
    }
    const g = h.g, l = h.l;
    if (v === g && v === l) return 3;
    if (v === g) return 1;
    if (v === l) return 2;
    if (v === h.d || v === h.e) return 3;
    return 0;
  }
  function edgeRole(h, upper, lower) {
    if (!h.d) return 0;
    if (!h.e) {
      if (h.d % upper === 0 && h.d % lower === 0) return 1;
      if (upper % h.d === 0 && lower % h.d === 0) return 2;
      return 0;
    }
    const g = h.g, l = h.l;
    return lower % g === 0 && l % upper === 0 ? 1 : 0;
  }
  // The lit steps of line item `it`, each between two divisors on it, added
  // to lit[role] as path data.
  function litSteps(h, it, lit) {
    const chain = it[7], n = chain.length - 1;
    const at = (k, p, q) => p + ((q - p) * k) / n;
    for (let k = 0; k < n; ++k) {
      const role = edgeRole(h, chain[k], chain[k + 1]);
      if (role)
        lit[role].push('M' + at(k, it[3], it[5]) + ' ' + at(k, it[4], it[6]) + 'L' + at(k + 1, it[3], it[5]) + ' ' +
          at(k + 1, it[4], it[6]));
    }
  }
  const ROLE_WORDS = ['', 'lit as a divisor', 'lit as a multiple', 'lit as a divisor and a multiple'];

  function escapeAttribute(text) {
    return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
  }
  function zoomText(zoom) {
    return zoom + '×';
  }
  const intersects = (b, r) => b[2] > r.x && b[0] < r.x + r.w && b[3] > r.y && b[1] < r.y + r.h;

  // A layout's items with what the viewer looks up in them: each line's box
  // and divisors (taken from the first layout where this one leaves them
  // out, the drawing being the same), each label's item.
  function prepare(layout, first) {
    const items = layout.items;
    layout.boxes = new Array(items.length);
    layout.labelAt = new Map();
    for (let i = 0; i < items.length; ++i) {
      const it = items[i];
      if (it[0] === 1) {
        if (it[7] === 0) it[7] = first.items[i][7];
        layout.boxes[i] = [Math.min(it[3], it[5]) - 1, Math.min(it[4], it[6]) - 1,
          Math.max(it[3], it[5]) + 1, Math.max(it[4], it[6]) + 1];
      } else if (it[0] === 0) {
        layout.boxes[i] = [it[2], it[3], it[4], it[5]];
        layout.labelAt.set(it[1], i);
      } else {
        layout.boxes[i] = [it[1], it[2], it[3], it[4]];
      }
    }
    return layout;
  }

  class Viewer {
    constructor(root) {
      this.root = root;
      this.stage = root.querySelector('.hasse-stage');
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
      button('−', 'Zoom out', '-', () => this.zoomBy(-1));
      this.factor = document.createElement('output');
      this.factor.className = 'hasse-factor';
      this.factor.setAttribute('aria-label', 'Zoom factor');
      this.factor.textContent = zoomText(1);
      bar.appendChild(this.factor);
      button('+', 'Zoom in', '+', () => this.zoomBy(1));
      button('Whole drawing', 'Whole drawing', '9', () => this.showWhole());
      button('1:1', '1:1, actual size', '0', () => this.resetZoom());
      this.info = document.createElement('p');
      this.info.className = 'hasse-info';
      this.info.setAttribute('aria-live', 'polite');
      this.root.append(bar, this.info);
      this.bar = bar;
    }

    // Takes a picture's data (hover texts, lit colours, starting highlight)
    // and its layouts: `layouts.get(step)` gives the layout of zoom step
    // `step`, or a promise of it.
    show(data, layouts) {
      this.data = data;
      this.source = layouts;
      this.cache = new Array(ZOOMS.length);
      this.region = null;
      this.base = null;
      this.step = 0;
      this.whole = false;
      this.sx = this.sy = 0;
      this.focused = 0;
      this.info.textContent = '';
      this.hideTip();
      // The stage keeps the drawing area's size and shape, whatever is drawn in it.
      this.stage.style.width = data.width + 'px';
      this.stage.style.aspectRatio = data.width + ' / ' + data.height;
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
          this.setHighlight(h);
          return ready();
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
            // edges from the picture painted at once.
            const st = this.svg.style;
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

    // The other steps unpacked one at a time while the page is idle, so
    // that a zoom finds its layout ready; a zoom before that unpacks its own.
    prefetch(data, step) {
      if (this.data !== data || step >= ZOOMS.length) return;
      const later = window.requestIdleCallback || ((f) => setTimeout(f, 50));
      later(() => this.withLayout(step, () => this.prefetch(data, step + 1)));
    }

    // No picture: the stage holds whatever the page put there.
    clear() {
      this.data = null;
      this.base = null;
      this.cache = null;
      this.region = null;
      this.svg = this.stage.querySelector('svg');
      this.hideTip();
      this.info.textContent = '';
      this.factor.textContent = zoomText(1);
      delete this.root.dataset.zoom;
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

    // Neighbours along the lines and the level of each label (its distance
    // from the bottom), from the plain layout.
    learn(layout) {
      this.up = new Map();
      this.down = new Map();
      const add = (m, a, b) => {
        if (!m.has(a)) m.set(a, []);
        if (!m.get(a).includes(b)) m.get(a).push(b);
      };
      const has = layout.labelAt;
      for (const it of layout.items) {
        if (it[0] !== 1) continue;
        const chain = it[7];
        for (let k = 1; k < chain.length; ++k) {
          if (!has.has(chain[k - 1]) || !has.has(chain[k])) continue;
          add(this.down, chain[k - 1], chain[k]);
          add(this.up, chain[k], chain[k - 1]);
        }
      }
      this.values = Array.from(has.keys());
      const centre = (v) => this.centreOf(layout, v);
      this.level = new Map();
      for (const v of this.values.slice().sort((a, b) => a - b)) {
        let level = 0;
        for (const d of this.down.get(v) || []) level = Math.max(level, (this.level.get(d) || 0) + 1);
        this.level.set(v, level);
      }
      this.rows = new Map();
      for (const v of this.values) {
        const L = this.level.get(v);
        if (!this.rows.has(L)) this.rows.set(L, []);
        this.rows.get(L).push(v);
      }
      for (const row of this.rows.values())
        row.sort((a, b) => centre(a).x - centre(b).x || centre(a).y - centre(b).y);
      this.tabStop = has.has(this.data.N) ? this.data.N : this.values[0] || 0;
    }

    centreOf(layout, v) {
      const b = layout.boxes[layout.labelAt.get(v)];
      return { x: (b[0] + b[2]) / 2, y: (b[1] + b[3]) / 2, box: b };
    }

    get layout() {
      return this.cache ? this.cache[this.whole ? 0 : this.step] : null;
    }

    // ---- what is in view --------------------------------------------------------

    // The part of the layout shown, in its pixels.
    viewRect() {
      const d = this.data, L = this.layout;
      if (this.whole) {
        const e = L.extent;
        const x1 = Math.min(0, e[0]), y1 = Math.min(0, e[1]);
        return { x: x1, y: y1, w: Math.max(d.width, e[2]) - x1, h: Math.max(d.height, e[3]) - y1 };
      }
      return { x: this.sx, y: this.sy, w: d.width, h: d.height };
    }

    // Where the view may go at this step: over the zoomed area and all the
    // display drew, what lies left of or above it too; nowhere at 1×.
    bounds() {
      const L = this.layout, d = this.data;
      if (this.step === 0 || this.whole) return { x1: 0, y1: 0, x2: 0, y2: 0 };
      const e = L.extent;
      return { x1: Math.min(0, e[0]), y1: Math.min(0, e[1]),
        x2: Math.max(L.w, e[2]) - d.width, y2: Math.max(L.h, e[3]) - d.height };
    }

    clamp() {
      const b = this.bounds();
      this.sx = Math.round(Math.min(Math.max(this.sx, b.x1), Math.max(b.x1, b.x2)));
      this.sy = Math.round(Math.min(Math.max(this.sy, b.y1), Math.max(b.y1, b.y2)));
    }

    requestRender() {
      if (this.frame) return;
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        this.render(false);
      });
    }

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
    }

    // Zoomed, the drawn region is moved under the view by a transform alone,
    // which costs no layout: its size and place in per cent of the view.
    slide(view, region) {
      if (region === view) return;
      const st = this.svg.style;
      st.width = (100 * region.w) / view.w + '%';
      st.transform = 'translate(' + (100 * (region.x - view.x)) / region.w + '%,' +
        (100 * (region.y - view.y)) / region.h + '%)';
    }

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
    }

    // "12 = 2² · 3, 6 divisors", and how it is lit.
    nameOf(v, role) {
      const tip = (this.data.tips[v] || String(v)).split('\n').slice(0, 2).join(', ');
      return role ? tip + ', ' + ROLE_WORDS[role] : tip;
    }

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
    }

    labelElement(v) {
      return this.svg ? this.svg.querySelector('g.n[data-v="' + v + '"]') : null;
    }

    // ---- lighting -----------------------------------------------------------

    setHighlight(h) {
      const t0 = performance.now();
      this.h = h;
      if (h.e) (h.g = gcd(h.d, h.e)), (h.l = lcm(h.d, h.e));
      this.root.dataset.lit = h.d ? h.d + (h.e ? ',' + h.e : '') : '';
      if (this.status) this.status.textContent = this.describe();
      this.relight();
      this.lastLightMs = performance.now() - t0;
    }

    describe() {
      const h = this.h;
      if (!h.d) return '';
      if (!h.e) return 'Lit: the divisors and multiples of ' + h.d + '.';
      return 'gcd(' + h.d + ', ' + h.e + ') = ' + gcd(h.d, h.e) + ', lcm(' + h.d + ', ' + h.e + ') = ' +
        lcm(h.d, h.e) + '; the interval between them lit.';
    }

    // What a click on a label does in the window.
    choose(v, second) {
      const h = this.h;
      let next = { d: 0, e: 0 };
      if (v) {
        if (second) {
          if (!h.d) next = { d: v, e: 0 };
          else if (v === h.d || v === h.e) next = { d: h.d, e: 0 };
          else next = { d: h.d, e: v };
        } else if (!(h.d && !h.e && v === h.d)) {
          next = { d: v, e: 0 };
        }
      }
      if (next.d === h.d && next.e === h.e) return;
      this.setHighlight(next);
      if (this.tipFor) this.showTip(this.tipFor);
    }

    // ---- hover text and the information line ------------------------------------

    tipText(v) {
      let text = this.data.tips[v] || String(v);
      const h = this.h;
      if (h.e && (v === h.d || v === h.e)) {
        const pair = h.d + ', ' + h.e;
        text += '\ngcd(' + pair + ') = ' + gcd(h.d, h.e) + ', lcm(' + pair + ') = ' + lcm(h.d, h.e);
      }
      return text;
    }

    tell(v) {
      this.info.textContent = v ? this.tipText(v).split('\n').join(', ') : '';
    }

    showTip(v, clientX, clientY) {
      this.tipFor = v;
      if (!this.tip) return;
      const g = this.labelElement(v);
      if (!g && clientX === undefined) return this.hideTip();
      this.tip.textContent = this.tipText(v);
      this.tip.hidden = false;
      const area = this.root.getBoundingClientRect();
      if (clientX === undefined) {
        const r = g.getBoundingClientRect();
        clientX = r.left + r.width / 2;
        clientY = r.bottom;
      }
      // Beside the pointer, kept inside the drawing area.
      const room = Math.max(area.width, this.stage.getBoundingClientRect().width);
      const left = Math.min(clientX - area.left + 12, room - this.tip.offsetWidth - 2);
      this.tip.style.left = Math.max(0, left) + 'px';
      this.tip.style.top = clientY - area.top + 16 + 'px';
    }

    hideTip() {
      this.tipFor = 0;
      if (this.tip) this.tip.hidden = true;
    }

    // ---- zoom and pan ------------------------------------------------------------

    // A point of the page in view units: pixels of the drawing area from its top left.
    toView(clientX, clientY) {
      const r = this.stage.getBoundingClientRect();
      return { x: ((clientX - r.left) / r.width) * this.data.width, y: ((clientY - r.top) / r.height) * this.data.height };
    }

    // Zoom step `step`, the layout point under view point (vx, vy) kept in
    // place as the window keeps it.
    setStep(step, vx, vy) {
      step = Math.min(Math.max(step, 0), ZOOMS.length - 1);
      if (this.whole) {
        this.whole = false;
        if (step > 0) step = 0;  // in from the whole drawing is the plain picture
      } else if (step === this.step) {
        return;
      }
      const want = ++this.zoomRequest;
      this.withLayout(step, () => {
        if (want !== this.zoomRequest) return;
        const ratio = ZOOMS[step] / ZOOMS[this.step];
        const px = this.sx + vx, py = this.sy + vy;
        this.step = step;
        this.sx = Math.trunc(px * ratio) - vx;
        this.sy = Math.trunc(py * ratio) - vy;
        this.clamp();
        this.render(false);
        if (this.tipFor) this.hideTip();
      });
    }

    // About the pointer when it is over the picture, else about the view's centre.
    zoomBy(steps, at) {
      const d = this.data;
      if (!at) at = this.pointerIn && this.pointerAt ? this.toView(this.pointerAt.x, this.pointerAt.y) : null;
      if (!at) at = { x: Math.trunc(d.width / 2), y: Math.trunc(d.height / 2) };
      this.setStep(this.step + steps, Math.round(at.x), Math.round(at.y));
    }

    resetZoom() {
      this.setStep(0, 0, 0);
    }

    showWhole() {
      if (this.whole) return;
      ++this.zoomRequest;
      this.whole = true;
      this.step = 0;
      this.sx = this.sy = 0;
      this.render(false);
    }

    panBy(dx, dy) {
      if (this.step === 0 || this.whole) return false;
      this.sx += dx;
      this.sy += dy;
      this.clamp();
      this.requestRender();
      return true;
    }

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
    }

    // ---- keyboard -------------------------------------------------------------------

    // The focus on label v: the view moved to it when zoomed, the ring
    // round it, and the one label Tab reaches.
    focusLabel(v) {
      if (!this.layout.labelAt.has(v)) return;
      this.place(v);
      const g = this.labelElement(v);
      if (g && document.activeElement !== g) g.focus({ preventScroll: true });
    }

    place(v) {
      this.focused = v;
      this.ringShown = true;
      this.keepInView(v);
      const L = this.layout;
      // Not in the document yet: drawn with the next view.
      if (!this.labelElement(v)) this.region = null;
      this.render(false);
      for (const other of this.svg.querySelectorAll('g.n[tabindex="0"]')) other.setAttribute('tabindex', '-1');
      const g = this.labelElement(v);
      if (g) g.setAttribute('tabindex', '0');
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
      this.svg.appendChild(ring);
    }

    onFocus(g) {
      const v = Number(g.dataset.v);
      this.tell(v);
      if (v === this.focused && this.ringShown && this.svg.querySelector('.hasse-ring')) return;
      this.place(v);
    }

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
    }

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
      if (!g || !this.svg.contains(g)) return;
      const v = Number(g.dataset.v);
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
    }

    // ---- events ---------------------------------------------------------------------

    labelOf(target) {
      const g = target && target.closest ? target.closest('g.n') : null;
      return g && this.svg && this.svg.contains(g) ? Number(g.dataset.v) : 0;
    }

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
        this.pointers.set(e.pointerId, { x: e.clientX, y: e.clientY, x0: e.clientX, y0: e.clientY });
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
        if (!p || p.moved || e.type === 'pointercancel' || e.button !== 0) return;
        const hit = document.elementFromPoint(e.clientX, e.clientY);
        const v = this.labelOf(hit);
        this.choose(v, e.ctrlKey || e.shiftKey || e.metaKey);
        this.tell(v);
        if (v) this.focusLabel(v);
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
    }
  }
  Viewer.prototype.zoomRequest = 0;

  // A layout the renderer packed: raw deflate in base64.
  function unpack(text) {
    const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).text();
  }

  window.HasseViewer = Viewer;
  window.HasseViewer.zooms = ZOOMS;
  // A page that carries its picture shows it at once.
  const own = document.getElementById('hasse-data');
  if (own) {
    const viewer = new Viewer(document.querySelector('.hasse-view'));
    const packed = document.getElementById('hasse-layouts').textContent.split(' ');
    viewer.show(JSON.parse(own.textContent), { get: (step) => unpack(packed[step]), prefetch: true, progressive: true });
    window.hasseViewer = viewer;
  }
})();
