// SPDX-License-Identifier: MIT
// The web page's viewer, first part: the roles a highlight gives labels and
// lines (as the window gives them), and a layout the program drew, unpacked
// and indexed for lookups. The zoom steps, the room kept round a focused
// label and where the arrows go are the program's, in the data it gives. The build joins the parts, in the order
// page/CMakeLists.txt lists them, into the one script of a page and of the site.
const SVGNS = 'http://www.w3.org/2000/svg';
const WHEEL_STEP = 100;  // a wheel notch in pixels: one zoom step
const BUILD_PART = 16;  // labels in a part of a new step's picture
const PAN_AHEAD_ZOOM = 3;  // from this zoom on, a new step also builds what lies round its view
const PART_PIECES = 8;  // pieces of a picture built in parts that share an SVG
const FIRST_MS = 1;  // what a build's own task may spend on its first pieces
const FRAME_MS = 10;  // a frame's share of building a new step's picture, painting included
const READ_PX = 14;  // the labels' font at a zoomed step on a narrow stage, in CSS pixels at least: text 12 high
const TOUCH_PX = 24;  // the side of the square round a label's middle that a finger's tap on it may land in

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
// and divisors, and the labels' walk (each taken from the first layout where
// this one leaves it out, being the same), each label's item and its place
// among the labels.
function prepare(layout, first) {
  const items = layout.items;
  layout.boxes = new Array(items.length);
  layout.labelAt = new Map();
  layout.labels = [];
  layout.rank = new Map();
  if (layout.walk === 0) layout.walk = first.walk;
  for (let i = 0; i < items.length; ++i) {
    const it = items[i];
    if (it[0] === 1) {
      if (it[7] === 0) it[7] = first.items[i][7];
      layout.boxes[i] = [Math.min(it[3], it[5]) - 1, Math.min(it[4], it[6]) - 1,
        Math.max(it[3], it[5]) + 1, Math.max(it[4], it[6]) + 1];
    } else if (it[0] === 0) {
      layout.boxes[i] = [it[2], it[3], it[4], it[5]];
      layout.labelAt.set(it[1], i);
      layout.rank.set(it[1], layout.labels.length);
      layout.labels.push(it[1]);
    } else {
      layout.boxes[i] = [it[1], it[2], it[3], it[4]];
    }
  }
  return layout;
}

// A layout the renderer packed: raw deflate in base64.
function unpack(text) {
  const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Response(stream).text();
}
