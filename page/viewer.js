// SPDX-License-Identifier: MIT
// The drawing area of a web page: hover text, lighting divisors and multiples,
// gcd and lcm of two labels, zoom and pan, and the keyboard. It reads what is
// where from the drawn SVG (label groups) and the line list drawn with it.
'use strict';
(function () {
  const SVGNS = 'http://www.w3.org/2000/svg';
  const MAX_ZOOM = 8;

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

  class Viewer {
    constructor(root) {
      this.root = root;
      this.stage = root.querySelector('.hasse-stage');
      this.tip = root.querySelector('.hasse-tip');
      this.status = root.querySelector('.hasse-status');
      this.h = { d: 0, e: 0 };
      this.lit = [];
      this.overlays = [];
      this.focused = null;
      this.pointers = new Map();
      this.listen();
    }

    // Takes the picture now in the stage and its data: the lines drawn,
    // the hover texts, the lit colours for the screen colour, a starting highlight.
    show(data) {
      this.data = data;
      this.svg = this.stage.querySelector('svg');
      this.h = { d: 0, e: 0 };
      this.lit = [];
      this.overlays = [];
      this.focused = null;
      this.view = { x: 0, y: 0, w: data.width, h: data.height };
      this.groups = Array.from(this.svg.querySelectorAll('g.r'));
      this.labels = new Map();
      this.svg.style.setProperty('--hasse-d', data.colors.divisors);
      this.svg.style.setProperty('--hasse-m', data.colors.multiples);
      for (const g of this.svg.querySelectorAll('g.n')) {
        const v = Number(g.dataset.v);
        this.labels.set(v, g);
        const tip = (data.tips[v] || String(v)).split('\n');
        g.setAttribute('role', 'button');
        g.setAttribute('aria-label', tip.slice(0, 2).join(', '));
        g.setAttribute('tabindex', '-1');
      }
      // Neighbours along the lines, and the level of each label (its
      // distance from the bottom) for moving left and right.
      this.up = new Map();
      this.down = new Map();
      const add = (m, a, b) => {
        if (!m.has(a)) m.set(a, []);
        if (!m.get(a).includes(b)) m.get(a).push(b);
      };
      // The steps of every line, upper = lower * p, with where each lies.
      this.parts = [];
      for (const line of data.lines) {
        const [group, x1, y1, x2, y2, chain] = line;
        const n = chain.length - 1;
        const at = (k, p, q) => p + ((q - p) * k) / n;
        for (let k = 0; k < n; ++k)
          this.parts.push({
            group, upper: chain[k], lower: chain[k + 1],
            d: 'M' + at(k, x1, x2) + ' ' + at(k, y1, y2) + 'L' + at(k + 1, x1, x2) + ' ' + at(k + 1, y1, y2),
          });
      }
      for (const line of data.lines) {
        const chain = line[5];
        for (let k = 1; k < chain.length; ++k) {
          if (!this.labels.has(chain[k - 1]) || !this.labels.has(chain[k])) continue;
          add(this.down, chain[k - 1], chain[k]);
          add(this.up, chain[k], chain[k - 1]);
        }
      }
      this.centres = new Map();
      for (const [v, g] of this.labels) {
        const r = g.querySelector('rect').getBBox();
        this.centres.set(v, { x: r.x + r.width / 2, y: r.y + r.height / 2, box: r });
      }
      this.level = new Map();
      const sorted = Array.from(this.labels.keys()).sort((a, b) => a - b);
      for (const v of sorted) {
        let level = 0;
        for (const d of this.down.get(v) || []) level = Math.max(level, (this.level.get(d) || 0) + 1);
        this.level.set(v, level);
      }
      this.rows = new Map();
      for (const v of this.labels.keys()) {
        const L = this.level.get(v);
        if (!this.rows.has(L)) this.rows.set(L, []);
        this.rows.get(L).push(v);
      }
      for (const row of this.rows.values())
        row.sort((a, b) => this.centres.get(a).x - this.centres.get(b).x || this.centres.get(a).y - this.centres.get(b).y);
      const defs = document.createElementNS(SVGNS, 'defs');
      defs.innerHTML =
        '<linearGradient id="hasse-both"><stop offset="0.5" stop-color="' + data.colors.divisors +
        '"/><stop offset="0.5" stop-color="' + data.colors.multiples + '"/></linearGradient>';
      this.svg.insertBefore(defs, this.svg.firstChild);
      this.ring = document.createElementNS(SVGNS, 'rect');
      this.ring.setAttribute('class', 'hasse-ring');
      this.ring.setAttribute('visibility', 'hidden');
      this.svg.appendChild(this.ring);
      const top = this.labels.get(data.N) || this.labels.values().next().value;
      if (top) top.setAttribute('tabindex', '0');
      else this.stage.setAttribute('tabindex', '0');
      this.applyView();
      this.setHighlight({ d: data.start[0] || 0, e: data.start[1] || 0 });
      this.readyAt = performance.now();
      this.root.dataset.ready = '1';
    }

    // ---- lighting -----------------------------------------------------------

    setHighlight(h) {
      const t0 = performance.now();
      this.clearLit();
      this.h = h;
      if (h.e) (h.g = gcd(h.d, h.e)), (h.l = lcm(h.d, h.e));
      if (h.d) this.light();
      this.root.dataset.lit = h.d ? h.d + (h.e ? ',' + h.e : '') : '';
      for (const v of [h.d, h.e]) {
        const g = this.labels.get(v);
        if (g) g.setAttribute('aria-pressed', 'true');
      }
      if (this.status) this.status.textContent = this.describe();
      this.lastLightMs = performance.now() - t0;
    }

    describe() {
      const h = this.h;
      if (!h.d) return '';
      if (!h.e) return 'Lit: the divisors and multiples of ' + h.d + '.';
      return 'gcd(' + h.d + ', ' + h.e + ') = ' + gcd(h.d, h.e) + ', lcm(' + h.d + ', ' + h.e + ') = ' +
        lcm(h.d, h.e) + '; the interval between them lit.';
    }

    clearLit() {
      for (const g of this.lit) {
        g.classList.remove('lit-d', 'lit-m', 'lit-b');
        g.removeAttribute('aria-pressed');
      }
      for (const p of this.overlays) p.remove();
      this.lit = [];
      this.overlays = [];
    }

    light() {
      const h = this.h, colors = this.data.colors;
      const colorOf = (role) => (role === 2 ? colors.multiples : colors.divisors);
      // One class a label: the style sheet gives its rectangles the colour.
      const classes = ['', 'lit-d', 'lit-m', 'lit-b'];
      for (const [v, g] of this.labels) {
        const role = labelRole(h, v);
        if (!role) continue;
        g.classList.add(classes[role]);
        this.lit.push(g);
      }
      // Lit lines go over the plain ones of their group, below what follows;
      // each step between two divisors is its own piece, drawn at show().
      const paths = new Map();
      const parts = this.parts;
      for (let i = 0; i < parts.length; ++i) {
        const part = parts[i];
        const role = edgeRole(h, part.upper, part.lower);
        if (!role) continue;
        const key = part.group * 4 + role;
        const list = paths.get(key);
        if (list) list.push(part.d);
        else paths.set(key, [part.d]);
      }
      for (const [key, list] of paths) {
        const p = document.createElementNS(SVGNS, 'path');
        p.setAttribute('stroke', colorOf(key % 4));
        p.setAttribute('d', list.join(''));
        p.setAttribute('class', 'hasse-lit');
        this.groups[Math.floor(key / 4)].appendChild(p);
        this.overlays.push(p);
      }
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

    // ---- hover text -----------------------------------------------------------

    tipText(v) {
      let text = this.data.tips[v] || String(v);
      const h = this.h;
      if (h.e && (v === h.d || v === h.e)) {
        const pair = h.d + ', ' + h.e;
        text += '\ngcd(' + pair + ') = ' + gcd(h.d, h.e) + ', lcm(' + pair + ') = ' + lcm(h.d, h.e);
      }
      return text;
    }

    showTip(v, clientX, clientY) {
      this.tipFor = v;
      if (!this.tip) return;
      this.tip.textContent = this.tipText(v);
      this.tip.hidden = false;
      const area = this.root.getBoundingClientRect();
      if (clientX === undefined) {
        const r = this.labels.get(v).getBoundingClientRect();
        clientX = r.left + r.width / 2;
        clientY = r.bottom;
      }
      // Beside the pointer, kept inside the drawing area.
      const room = Math.max(area.width, this.svg.getBoundingClientRect().width);
      const left = Math.min(clientX - area.left + 12, room - this.tip.offsetWidth - 2);
      this.tip.style.left = Math.max(0, left) + 'px';
      this.tip.style.top = clientY - area.top + 16 + 'px';
    }

    hideTip() {
      this.tipFor = 0;
      if (this.tip) this.tip.hidden = true;
    }

    // ---- zoom and pan ------------------------------------------------------------

    applyView() {
      const v = this.view;
      this.svg.setAttribute('viewBox', v.x + ' ' + v.y + ' ' + v.w + ' ' + v.h);
    }

    zoomAt(factor, px, py) {
      const W = this.data.width, H = this.data.height, v = this.view;
      const w = Math.min(W, Math.max(W / MAX_ZOOM, v.w / factor));
      const scale = w / v.w;
      const h = v.h * scale;
      v.x = px - (px - v.x) * scale;
      v.y = py - (py - v.y) * scale;
      v.w = w;
      v.h = h;
      this.clampView();
    }

    clampView() {
      const W = this.data.width, H = this.data.height, v = this.view;
      v.x = Math.min(Math.max(v.x, 0), W - v.w);
      v.y = Math.min(Math.max(v.y, 0), H - v.h);
      this.applyView();
    }

    // A point of the page in picture units.
    toPicture(clientX, clientY) {
      const r = this.svg.getBoundingClientRect();
      return {
        x: this.view.x + ((clientX - r.left) / r.width) * this.view.w,
        y: this.view.y + ((clientY - r.top) / r.height) * this.view.h,
      };
    }

    // ---- keyboard -------------------------------------------------------------------

    focusLabel(v) {
      const g = this.labels.get(v);
      if (!g) return;
      for (const other of this.svg.querySelectorAll('g.n[tabindex="0"]')) other.setAttribute('tabindex', '-1');
      g.setAttribute('tabindex', '0');
      g.focus();
    }

    onFocus(g) {
      const v = Number(g.dataset.v);
      this.focused = v;
      const b = this.centres.get(v).box;
      this.ring.setAttribute('x', b.x - 2);
      this.ring.setAttribute('y', b.y - 2);
      this.ring.setAttribute('width', b.width + 4);
      this.ring.setAttribute('height', b.height + 4);
      this.ring.setAttribute('visibility', 'visible');
      this.svg.appendChild(this.ring);
    }

    // The neighbour of v along a line up or down, nearest in x; along its
    // level to the left or right.
    neighbour(v, key) {
      const c = this.centres.get(v);
      if (key === 'ArrowUp' || key === 'ArrowDown') {
        const list = (key === 'ArrowUp' ? this.up : this.down).get(v) || [];
        let best = 0, bestDist = Infinity;
        for (const w of list) {
          const d = Math.abs(this.centres.get(w).x - c.x);
          if (d < bestDist) (best = w), (bestDist = d);
        }
        return best;
      }
      const row = this.rows.get(this.level.get(v));
      const i = row.indexOf(v) + (key === 'ArrowRight' ? 1 : -1);
      return i >= 0 && i < row.length ? row[i] : 0;
    }

    onKey(e) {
      const g = e.target.closest && e.target.closest('g.n');
      if (e.key === 'Escape') {
        this.choose(0, false);
        this.hideTip();
        e.preventDefault();
        return;
      }
      if (e.key === '+' || e.key === '=') return this.keyZoom(e, 1.25);
      if (e.key === '-') return this.keyZoom(e, 0.8);
      if (e.key === '0') {
        this.view = { x: 0, y: 0, w: this.data.width, h: this.data.height };
        this.applyView();
        e.preventDefault();
        return;
      }
      if (!g) return;
      const v = Number(g.dataset.v);
      if (e.key.startsWith('Arrow')) {
        const w = this.neighbour(v, e.key);
        if (w) this.focusLabel(w);
        e.preventDefault();
      } else if (e.key === 'Enter' || e.key === ' ') {
        this.choose(v, e.shiftKey);
        this.showTip(v);
        e.preventDefault();
      }
    }

    keyZoom(e, factor) {
      const v = this.view;
      this.zoomAt(factor, v.x + v.w / 2, v.y + v.h / 2);
      e.preventDefault();
    }

    // ---- events ---------------------------------------------------------------------

    labelOf(target) {
      const g = target && target.closest ? target.closest('g.n') : null;
      return g && this.svg.contains(g) ? Number(g.dataset.v) : 0;
    }

    listen() {
      const stage = this.stage;
      stage.addEventListener('pointerover', (e) => {
        const v = this.labelOf(e.target);
        if (v) this.showTip(v, e.clientX, e.clientY);
      });
      stage.addEventListener('pointerout', (e) => {
        if (this.labelOf(e.target) && !this.labelOf(e.relatedTarget)) this.hideTip();
      });
      stage.addEventListener('pointerdown', (e) => {
        if (!this.data) return;
        this.pointers.set(e.pointerId, { x: e.clientX, y: e.clientY, x0: e.clientX, y0: e.clientY });
        stage.setPointerCapture(e.pointerId);
      });
      stage.addEventListener('pointermove', (e) => {
        const p = this.pointers.get(e.pointerId);
        if (!p) return;
        if (this.tipFor && this.labelOf(e.target) === this.tipFor) this.showTip(this.tipFor, e.clientX, e.clientY);
        const r = this.svg.getBoundingClientRect();
        if (this.pointers.size === 2) {
          // Pinch: the distance between the two pointers sets the zoom.
          const [a, b] = Array.from(this.pointers.values());
          const before = Math.hypot(a.x - b.x, a.y - b.y);
          p.x = e.clientX;
          p.y = e.clientY;
          const after = Math.hypot(a.x - b.x, a.y - b.y);
          const mid = this.toPicture((a.x + b.x) / 2, (a.y + b.y) / 2);
          if (before > 0) this.zoomAt(after / before, mid.x, mid.y);
          p.moved = true;
          return;
        }
        const dx = e.clientX - p.x, dy = e.clientY - p.y;
        p.x = e.clientX;
        p.y = e.clientY;
        if (Math.hypot(e.clientX - p.x0, e.clientY - p.y0) > 3) p.moved = true;
        if (p.moved) {
          this.view.x -= (dx / r.width) * this.view.w;
          this.view.y -= (dy / r.height) * this.view.h;
          this.clampView();
        }
      });
      const end = (e) => {
        const p = this.pointers.get(e.pointerId);
        this.pointers.delete(e.pointerId);
        if (!p || p.moved || e.type === 'pointercancel' || e.button !== 0) return;
        const hit = document.elementFromPoint(e.clientX, e.clientY);
        const v = this.labelOf(hit);
        this.choose(v, e.ctrlKey || e.shiftKey || e.metaKey);
        if (v) this.focusLabel(v);
      };
      stage.addEventListener('pointerup', end);
      stage.addEventListener('pointercancel', end);
      stage.addEventListener(
        'wheel',
        (e) => {
          if (!this.data) return;
          e.preventDefault();
          const at = this.toPicture(e.clientX, e.clientY);
          this.zoomAt(Math.exp(-e.deltaY / 400), at.x, at.y);
        },
        { passive: false }
      );
      stage.addEventListener('keydown', (e) => this.onKey(e));
      stage.addEventListener('focusin', (e) => {
        const g = e.target.closest && e.target.closest('g.n');
        if (g) this.onFocus(g);
      });
      stage.addEventListener('focusout', () => {
        if (this.ring) this.ring.setAttribute('visibility', 'hidden');
      });
    }
  }

  window.HasseViewer = Viewer;
  // A page that carries its picture shows it at once.
  const own = document.getElementById('hasse-data');
  if (own) {
    const viewer = new Viewer(document.querySelector('.hasse-view'));
    viewer.show(JSON.parse(own.textContent));
    window.hasseViewer = viewer;
  }
})();
