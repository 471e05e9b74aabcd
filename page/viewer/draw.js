// SPDX-License-Identifier: MIT
// The viewer's drawing: what of a layout is in view, put in the document as
// SVG (a new step's picture built a part a frame under the one shown), and
// slid under the view when it pans.
Object.assign(Viewer.prototype, {
  // The part of the layout shown, in its pixels.
  viewRect() {
    const d = this.data, L = this.layout;
    if (this.whole) {
      const e = L.extent;
      const x1 = Math.min(0, e[0]), y1 = Math.min(0, e[1]);
      return { x: x1, y: y1, w: Math.max(d.width, e[2]) - x1, h: Math.max(d.height, e[3]) - y1 };
    }
    const size = this.viewSize();
    return { x: this.sx, y: this.sy, w: size.w, h: size.h };
  },

  // Where the view may go at this step: over the zoomed area and all the
  // display drew, what lies left of or above it too; nowhere at 1×.
  bounds() {
    const L = this.layout, size = this.viewSize();
    if (this.step === 0 || this.whole) return { x1: 0, y1: 0, x2: 0, y2: 0 };
    const e = L.extent;
    return { x1: Math.min(0, e[0]), y1: Math.min(0, e[1]),
      x2: Math.max(L.w, e[2]) - size.w, y2: Math.max(L.h, e[3]) - size.h };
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
    // Another step asked for while one is being built: the build is dropped.
    if (this.building && this.regionKey !== key) return this.cancelBuild(), this.render(force, later);
    if (!force && r && this.regionKey === key && view.x >= r.x && view.y >= r.y &&
        view.x + view.w <= r.x + r.w && view.y + view.h <= r.y + r.h) {
      this.slide(view, r);
      this.showFactor();
      // A view panned near the edge of what is drawn has the region round
      // it built anew beside it, before it gets there.
      if (!force && !this.building && this.step > 0 && !this.whole && this.nearEdge(view, r)) {
        const region = this.around(view, 0.25);
        const parts = this.markupParts(region, region, BUILD_PART, true);
        const shell = parts.next().value, first = parts.next();
        this.build(shell, first.done ? [] : [first.value], parts, region, key, false, t0);
      }
      this.lastFrameMs = performance.now() - t0;
      return;
    }
    this.cancelBuild();
    // Zoomed, what is drawn reaches a quarter of the view round it once
    // the view pans, so that a pan redraws only now and then; a new step
    // draws the view alone first.
    const zoomed = this.step > 0 && !this.whole;
    const m = zoomed && this.regionKey === key ? 0.25 : 0.02;
    const region = zoomed ? this.around(view, m) : view;
    const hadFocus = this.hasFocus(this.svg);
    // The plain picture, laid out once, stays in the document hidden under
    // a zoomed view or the whole drawing, so that coming back to 1× costs
    // no layout.
    const kept = this.base && this.base.isConnected ? this.base : null;
    const reuse = key === '0' && kept && !force && !later;
    if (reuse) {
      if (this.svg !== kept) this.discard(this.svg);
      this.unhide(kept);
      this.svg = kept;
      this.base = null;
      this.markFocus();
    } else {
      // A new step, or a zoomed view panned out of what is drawn, is built a
      // part a frame under the picture shown, when it has more labels than a
      // part holds.
      let pieces = null;
      if (!later && !force && this.svg && (this.regionKey !== key || zoomed)) {
        const parts = this.markupParts(region, region, BUILD_PART, true);
        const shell = parts.next().value, first = parts.next(), second = parts.next();
        if (!second.done) return this.build(shell, [first.value, second.value], parts, region, key, hadFocus, t0);
        pieces = [shell, first.value];
      }
      if (!pieces) pieces = this.markup(region, region, later ? 150 : 0);
      if (this.svg && this.regionKey === '0' && key !== '0' && !later) {
        this.base = this.svg;
        this.hide(this.base);
      } else if (key === '0') {
        this.base = null;
      }
      for (const child of Array.from(this.stage.children)) if (child !== this.base) child.remove();
      if (later) later.push(...pieces.slice(1));
      this.stage.insertAdjacentHTML('beforeend', pieces[0]);
      this.svg = this.stage.lastElementChild;
      if (!later && pieces.length > 1) this.topSvg().insertAdjacentHTML('beforeend', pieces.slice(1).join(''));
      this.svg.classList.toggle('hasse-over', !!this.base);
    }
    this.shown(view, region, key, zoomed);
    if (reuse) this.relight();
    if (hadFocus && this.focused) {
      const g = this.labelElement(this.focused);
      if (g) g.focus({ preventScroll: true });
    }
    this.lastFrameMs = performance.now() - t0;
  },

  // What the controls and the stage say once `region` of step `key` is drawn.
  shown(view, region, key, zoomed) {
    if (zoomed) this.slide(view, region);
    // Through the style object: the page's policy refuses style attributes.
    this.svg.style.setProperty('--hasse-d', this.data.colors.divisors);
    this.svg.style.setProperty('--hasse-m', this.data.colors.multiples);
    this.region = region;
    this.regionKey = key;
    this.showFactor();
  },

  // The new step's picture put in a part a frame under the picture before
  // it, which stays in view; a frame of its own then lifts it on top. Each
  // frame lays out and paints a few labels, not the whole view.
  build(shell, queue, parts, region, key, hadFocus, t0) {
    const old = this.svg;
    const b = { old, oldRegion: this.region, oldKey: this.regionKey, hadFocus, panned: this.regionKey === key,
      h: this.h };
    this.stage.insertAdjacentHTML('beforeend', shell);
    this.svg = b.svg = this.stage.lastElementChild;
    this.svg.classList.add('hasse-over', 'hasse-building');
    this.building = b;
    this.shown(this.viewRect(), region, key, this.step > 0 && !this.whole);
    this.root.dataset.building = '1';
    // The first pieces go in at once (two, and a small picture whole): a
    // layer first painted without what is in view has its lines rastered
    // half a pixel aside in Chromium.
    const first = b.svg.appendChild(b.svg.firstElementChild.cloneNode(false));
    b.pieces = 0;
    do {
      first.insertAdjacentHTML('beforeend', queue.shift());
      ++b.pieces;
      const more = parts.next();
      if (!more.done) queue.push(more.value);
    } while (queue.length && (b.pieces < 2 || (b.pieces < PART_PIECES && performance.now() - t0 < FIRST_MS)));
    // What painting the picture built so far took in the last frame, which
    // grows with it: the parts a frame adds get what is left of FRAME_MS.
    let paint = 8;
    const next = () => {
      if (this.building !== b) return;
      const start = performance.now();
      // The swap has a frame of its own.
      if (queue.length) {
        // The pieces go into SVGs of a few pieces each, paint layers that
        // the frames after them leave as they are: a frame paints the last
        // alone. (Each layer costs the compositor a little in every frame.)
        let part = b.svg.lastElementChild;
        if (part === b.svg.firstElementChild || b.pieces >= PART_PIECES) {
          part = b.svg.appendChild(b.svg.firstElementChild.cloneNode(false));
          b.pieces = 0;
        }
        // A piece more only if one as long as the last still fits.
        let now = start, piece = 0;
        do {
          part.insertAdjacentHTML('beforeend', queue.shift());
          ++b.pieces;
          const more = parts.next();
          if (!more.done) queue.push(more.value);
          part.getBoundingClientRect();
          piece = performance.now() - now;
          now += piece;
        } while (queue.length && now - start + piece < FRAME_MS - paint);
        const spent = performance.now() - start;
        const after = new MessageChannel();
        after.port1.onmessage = () => (paint = performance.now() - start - spent);
        after.port2.postMessage(0);
        return requestAnimationFrame(next);
      }
      this.building = null;
      delete this.root.dataset.building;
      const hadFocus = b.hadFocus || this.hasFocus(old);
      // The plain picture stays, covered, for the way back to 1×.
      if (b.oldKey === '0' && old.classList.contains('hasse-base')) {
        this.base = old;
        this.hide(old);
      } else if (old !== this.base) {
        this.discard(old);
      }
      // Lit anew if a click changed the highlight while it was built.
      if (b.h !== this.h) this.relightIn(b.svg, this.layout, this.region);
      b.svg.classList.remove('hasse-building');
      // Parts made before the focus last moved name the label focused then.
      if (this.focused) this.setTabStop(this.focused);
      // The ring over all that came in after it.
      const ring = b.svg.querySelector('.hasse-ring');
      if (ring) this.topSvg().appendChild(ring);
      else if (this.ringShown && this.focused) this.ring(this.focused);
      if (hadFocus && this.focused) {
        const g = this.labelElement(this.focused);
        if (g) g.focus({ preventScroll: true });
      }
      // A new step drew its view alone: what lies round it follows, for a
      // pan, where a view holds few enough labels that the larger picture
      // still paints within a frame.
      if (!b.panned && this.steps[this.step] >= PAN_AHEAD_ZOOM) this.render(false);
    };
    requestAnimationFrame(next);
    this.lastFrameMs = performance.now() - t0;
  },

  // The SVG drawn last in the picture, where what goes over all of it goes.
  topSvg() {
    return this.svg instanceof SVGSVGElement ? this.svg : this.svg.lastElementChild;
  },

  // A build not finished is dropped, the picture before it back in charge.
  // The focus, if it was in the dropped picture, goes back to its label in
  // that one; where that one lacks it, the stage holds it until the next
  // picture is drawn.
  cancelBuild() {
    const b = this.building;
    if (!b) return;
    const hadFocus = b.svg.contains(document.activeElement);
    this.building = null;
    delete this.root.dataset.building;
    b.svg.remove();
    this.svg = b.old;
    this.region = b.oldRegion;
    this.regionKey = b.oldKey;
    this.markFocus();
    if (!hadFocus || !this.focused) return;
    const g = this.labelElement(this.focused);
    (g || this.stage).focus({ preventScroll: true });
  },

  // A picture no longer shown put under the others at once, which costs no
  // layout, and taken out of the document in tasks of their own: one built
  // in parts an SVG a task, as taking out a whole large one takes 5 ms.
  discard(svg) {
    svg.classList.add('hasse-building');
    const drop = () => {
      const last = svg.lastElementChild;
      if (svg.classList.contains('hasse-parts') && last && last !== svg.firstElementChild) {
        last.remove();
        return setTimeout(drop, 0);
      }
      svg.remove();
    };
    setTimeout(drop, 0);
  },

  // The plain picture kept under another: covered, out of the tab order and
  // hidden from screen readers, its style and layout untouched.
  hide(svg) {
    svg.setAttribute('aria-hidden', 'true');
    const stop = svg.querySelector('g.n[tabindex="0"]');
    if (stop) stop.setAttribute('tabindex', '-1'), (this.keptStop = stop);
  },

  unhide(svg) {
    svg.removeAttribute('aria-hidden');
    if (this.keptStop && svg.contains(this.keptStop)) this.keptStop.setAttribute('tabindex', '0');
    this.keptStop = null;
  },

  // Zoomed, the drawn region is moved under the view by a transform alone,
  // which costs no layout: its size and place in per cent of the view.
  slide(view, region) {
    if (region === view) return;
    const slideOne = (svg, region) => {
      const st = svg.style;
      st.width = (100 * region.w) / view.w + '%';
      st.transform = 'translate(' + (100 * (region.x - view.x)) / region.w + '%,' +
        (100 * (region.y - view.y)) / region.h + '%)';
    };
    slideOne(this.svg, region);
    // While the region round the view is built anew, the one drawn before
    // still shows and moves with the view.
    const b = this.building;
    if (b && b.panned && b.oldRegion && b.old !== this.base) slideOne(b.old, b.oldRegion);
  },

  // The view with `m` of its size added on each side.
  around(view, m) {
    return { x: view.x - view.w * m, y: view.y - view.h * m, w: view.w * (1 + 2 * m), h: view.h * (1 + 2 * m) };
  },

  // Whether the view is within an eighth of its size of an edge of the
  // region drawn where the step has more to show beyond it.
  nearEdge(view, r) {
    const b = this.bounds();
    const gx = view.w / 8, gy = view.h / 8;
    return (view.x - gx < r.x && r.x > b.x1) || (view.y - gy < r.y && r.y > b.y1) ||
      (view.x + view.w + gx > r.x + r.w && r.x + r.w < b.x2 + view.w) ||
      (view.y + view.h + gy > r.y + r.h && r.y + r.h < b.y2 + view.h);
  },
});
