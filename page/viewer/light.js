// SPDX-License-Identifier: MIT
// The viewer's lighting, as a click lights in the window, its hover text and
// the information line under the picture.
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
});
