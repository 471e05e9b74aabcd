// SPDX-License-Identifier: MIT
// The viewer's markup: the SVG of what of a layout lies in a region, lit as
// the highlight is, whole or in pieces made as they are asked for.
Object.assign(Viewer.prototype, {
  // The SVG of what lies in `region`, in pieces of `split` labels each when
  // `split` is given: the first piece the whole element, then its further children.
  markup(view, region, split) {
    return Array.from(this.markupParts(view, region, split));
  },

  // The same pieces, each made only when it is asked for; with `shell`, the
  // first is the empty element.
  *markupParts(view, region, split, shell) {
    const L = this.layout, h = this.h, data = this.data, colors = data.colors;
    const items = L.items, boxes = L.boxes;
    const tab = this.focused && L.labelAt.has(this.focused) ? this.focused : this.tabStop;
    const classes = ['', ' lit-d', ' lit-m', ' lit-b'];
    let count = 0, lines = 0, first = !shell;
    const zoomed = this.step > 0 && !this.whole;
    // The plain picture is the base kept under the others; a zoomed one is
    // moved by transforms.
    const cls = zoomed ? 'hasse-svg hasse-zoom-view' : this.whole ? 'hasse-svg' : 'hasse-svg hasse-base';
    const size = '" width="' + (zoomed ? view.w : data.width) + '" height="' + (zoomed ? view.h : data.height) +
      '" viewBox="' + view.x + ' ' + view.y + ' ' + view.w + ' ' + view.h + '">';
    const defs = '<defs><linearGradient id="hasse-both"><stop offset="0.5" stop-color="' + colors.divisors +
      '"/><stop offset="0.5" stop-color="' + colors.multiples + '"/></linearGradient></defs>';
    const out = ['<svg xmlns="' + SVGNS + '" class="' + cls + size + defs];
    // A picture built in parts holds an SVG for each frame's pieces, stacked
    // over the first, which holds the definitions and gives it its size.
    if (shell)
      yield '<div class="' + cls + ' hasse-parts"><svg xmlns="' + SVGNS + '" class="hasse-part' + size + defs + '</svg></div>';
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
        ++lines;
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
      // The lines before the first label are a part of their own (a path is
      // not cut: its strokes would blend where they cross).
      if (split && kind === 0 && (++count % split === 0 || (count === 1 && lines))) {
        const piece = out.splice(1).join('');
        yield first ? out[0] + piece + '</svg>' : piece;
        first = false;
      }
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
    // A picture built in parts gets its ring once it is whole.
    if (!shell && this.ringShown && this.focused && L.labelAt.has(this.focused)) {
      const b = boxes[L.labelAt.get(this.focused)];
      const rect = (cls, grow) => '<rect class="' + cls + '" x="' + (b[0] - grow) + '" y="' + (b[1] - grow) +
        '" width="' + (b[2] - b[0] + 2 * grow) + '" height="' + (b[3] - b[1] + 2 * grow) + '"/>';
      out.push('<g class="hasse-ring" visibility="visible">' + rect('hasse-ring-light', 2) +
        rect('hasse-ring-dark', 2) + '</g>');
    }
    // The first piece opens and closes the element; the others go into it.
    const piece = out.splice(1).join('');
    yield first ? out[0] + piece + '</svg>' : piece;
  },
});
