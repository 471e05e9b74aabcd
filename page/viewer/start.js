// SPDX-License-Identifier: MIT
// The viewer's last part: what the site sees of it, and a page that carries
// its picture showing it at once.
window.HasseViewer = Viewer;
const own = document.getElementById('hasse-data');
if (own) {
  const viewer = new Viewer(document.querySelector('.hasse-view'));
  const packed = document.getElementById('hasse-layouts').textContent.split(' ');
  viewer.show(JSON.parse(own.textContent), { get: (step) => unpack(packed[step]), prefetch: true, progressive: true });
  window.hasseViewer = viewer;
}
