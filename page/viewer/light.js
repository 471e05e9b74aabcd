// SPDX-License-Identifier: MIT
// The viewer's lighting, as a click lights in the window, the labels and
// lines in the document lit anew in place, the hover text and the
// information line under the picture.
Object.assign(Viewer.prototype, {
  setHighlight(h) {
    const t0 = performance.now();
    this.h = h;
    if (h.e) (h.g = gcd(h.d, h.e)), (h.l = lcm(h.d, h.e));
    this.root.dataset.lit = h.d ? h.d + (h.e ? ',' + h.e : '') : '';
    if (this.status) this.status.textContent = this.describe();
    this.relight();
    this.lastLightMs = performance.now() - t0;
  },

  describe() {
    const h = this.h;
    if (!h.d) return '';
    if (!h.e) return 'Lit: the divisors and multiples of ' + h.d + '.';
    return 'gcd(' + h.d + ', ' + h.e + ') = ' + gcd(h.d, h.e) + ', lcm(' + h.d + ', ' + h.e + ') = ' +
      lcm(h.d, h.e) + '; the interval between them lit.';
  },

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
  },


  tipText(v) {
    let text = this.data.tips[v] || String(v);
    const h = this.h;
    if (h.e && (v === h.d || v === h.e)) {
      const pair = h.d + ', ' + h.e;
      text += '\ngcd(' + pair + ') = ' + gcd(h.d, h.e) + ', lcm(' + pair + ') = ' + lcm(h.d, h.e);
    }
    return text;
  },

  tell(v) {
    this.info.textContent = v ? this.tipText(v).split('\n').join(', ') : '';
  },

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
  },

  hideTip() {
    this.tipFor = 0;
    if (this.tip) this.tip.hidden = true;
  },

  // "12 = 2² · 3, 6 divisors", and how it is lit.
  nameOf(v, role) {
    const tip = (this.data.tips[v] || String(v)).split('\n').slice(0, 2).join(', ');
    return role ? tip + ', ' + ROLE_WORDS[role] : tip;
  },

  // The highlight changed: the labels and lines in the document lit anew in place.
  relight() {
    if (!this.svg || !this.region) return this.render(true);
    // While a picture is built under the one shown, the one shown is lit
    // now and the other once it is whole.
    const b = this.building;
    if (b) {
      const L = this.cache[b.oldKey.endsWith('w') ? 0 : parseInt(b.oldKey, 10)];
      return b.oldRegion && L && this.relightIn(b.old, L, b.oldRegion);
    }
    this.relightIn(this.svg, this.layout, this.region);
  },

  // The labels and lines of `region` of layout L drawn in `svg` lit as the highlight is.
  relightIn(svg, L, region) {
    const h = this.h, colors = this.data.colors;
    const classes = ['n', 'n lit-d', 'n lit-m', 'n lit-b'];
    for (const g of svg.querySelectorAll('g.n')) {
      const v = Number(g.dataset.v), role = labelRole(h, v);
      const cls = classes[role];
      if (g.getAttribute('class') !== cls) {
        g.setAttribute('class', cls);
        g.setAttribute('aria-label', this.nameOf(v, role));
      }
      if (v === h.d || v === h.e) g.setAttribute('aria-pressed', 'true');
      else g.removeAttribute('aria-pressed');
    }
    for (const p of svg.querySelectorAll('path.hasse-lit')) p.remove();
    if (!h.d) return;
    const runs = new Map();
    for (const g of svg.querySelectorAll('g.r')) runs.set(Number(g.dataset.run), g);
    const lit = new Map();
    for (let i = 0; i < L.items.length; ++i) {
      const it = L.items[i];
      if (it[0] !== 1 || !intersects(L.boxes[i], region)) continue;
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

  // Label v's element in `svg`, the picture by default.
  labelElement(v, svg = this.svg) {
    return svg ? svg.querySelector('g.n[data-v="' + v + '"]') : null;
  },
});
