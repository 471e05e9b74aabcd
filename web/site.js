// SPDX-License-Identifier: MIT
// The site's window: the input box, the six display buttons and the colour
// choice, drawing through the browser module into the shared viewer.
'use strict';
(function () {
  const WIDTH = 617, HEIGHT = 639;  // the window's drawing area
  const FONT = 'HasseTahoma';
  const BLUE = 0x0000ff;

  const view = document.querySelector('.hasse-view');
  const stage = view.querySelector('.hasse-stage');
  const caption = view.querySelector('.hasse-caption');
  const number = document.getElementById('number');
  const colorInput = document.getElementById('color');
  const message = document.getElementById('message');
  const viewer = new window.HasseViewer(view);
  window.hasseViewer = viewer;

  // Text measured here, in the face the page draws it in: widths and the
  // cell's height and baseline in whole pixels, as the desktop's canvas has them.
  const context = document.createElement('canvas').getContext('2d');
  const pixels = (points) => Math.floor((points * 96 + 36) / 72);
  const metrics = new Map();
  function fontMetrics(points) {
    if (!metrics.has(points)) {
      context.font = pixels(points) + 'px ' + FONT;
      const m = context.measureText('0123456789');
      const ascent = Math.ceil(m.fontBoundingBoxAscent), descent = Math.ceil(m.fontBoundingBoxDescent);
      metrics.set(points, { ascent, height: ascent + descent });
    }
    return metrics.get(points);
  }
  const measures = {
    textWidth(text, points) {
      context.font = pixels(points) + 'px ' + FONT;
      return Math.round(context.measureText(text).width);
    },
    textHeight: (points) => fontMetrics(points).height,
    textAscent: (points) => fontMetrics(points).ascent,
  };

  let module = null;
  let screenColor = 0xff0000;
  let framePen = 0x000000;  // a fresh canvas's pen; blue once a display has drawn
  let lastDisplay = 1;

  function blank() {
    stage.innerHTML =
      '<svg xmlns="http://www.w3.org/2000/svg" class="hasse-svg" width="' + WIDTH + '" height="' + HEIGHT +
      '" viewBox="0 0 ' + WIDTH + ' ' + HEIGHT + '"><rect width="' + WIDTH + '" height="' + HEIGHT + '" fill="#' +
      screenColor.toString(16).padStart(6, '0') + '"/></svg>';
    caption.textContent = '';
    view.setAttribute('aria-label', 'Hasse diagram');
    viewer.clear();
  }

  // The window's message box: modal, nothing behind it answers until OK.
  function showMessage(text) {
    document.getElementById('message-text').textContent = text;
    message.showModal();
    document.getElementById('message-ok').focus();
  }
  function closeMessage() {
    if (message.open) message.close();
  }
  message.addEventListener('close', () => number.focus());

  function call(name, text, display) {
    return module.ccall(name, 'string', ['string', 'number', 'number', 'number', 'number', 'number'],
      [text, display, WIDTH, HEIGHT, screenColor, framePen]);
  }

  function press(display) {
    // A press counts for Enter even when the entry turns out bad.
    lastDisplay = display;
    if (!module) return;
    const result = JSON.parse(call('hasse_press', number.value, display));
    if (!result.ok) {
      showMessage(result.message);
      return;
    }
    caption.textContent = result.caption;
    view.setAttribute('aria-label', 'Hasse diagram of ' + result.data.N);
    // The zoom steps are laid out by the module when first shown, from this press;
    // a zoomed view stays at its step, as a press in the window keeps it.
    const args = [number.value, display, screenColor, framePen];
    viewer.show(result.data, {
      get: (step) => step === 0 ? result.layout : module.ccall('hasse_layout', 'string',
        ['string', 'number', 'number', 'number', 'number', 'number', 'number'],
        [args[0], args[1], step, WIDTH, HEIGHT, args[2], args[3]]),
    }, true);
    framePen = BLUE;
  }

  for (const button of document.querySelectorAll('button[data-display]'))
    button.addEventListener('click', () => press(Number(button.dataset.display)));
  number.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    press(lastDisplay);
  });
  document.getElementById('controls').addEventListener('submit', (e) => e.preventDefault());
  // The picker opens at its input, which lies under the button.
  document.getElementById('color-button').addEventListener('click', () => {
    if (colorInput.showPicker) {
      try {
        colorInput.showPicker();
        return;
      } catch (e) {
        // not allowed here: the plain click below
      }
    }
    colorInput.click();
  });
  colorInput.addEventListener('change', () => {
    screenColor = parseInt(colorInput.value.slice(1), 16);
    blank();
  });
  document.getElementById('message-ok').addEventListener('click', closeMessage);
  message.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' || e.key === 'Enter') {
      e.preventDefault();
      e.stopPropagation();
      closeMessage();
    }
  });
  // What a button draws, shown too where there is no hover (a touch screen).
  const hint = document.getElementById('hint');
  for (const button of document.querySelectorAll('.hasse-controls button')) {
    const say = () => (hint.textContent = button.title);
    button.addEventListener('focus', say);
    button.addEventListener('pointerdown', say);
  }
  // Offline once loaded: the service worker keeps the site's files (not on file://).
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(() => {});

  blank();
  document.fonts.load(pixels(20) + 'px ' + FONT, '0123456789').then(() =>
    window.HasseModule(measures).then((m) => {
      module = m;
      window.hasseSite = {
        press,
        trace: (text, display, color, pen) => {
          const saved = [screenColor, framePen];
          [screenColor, framePen] = [color, pen];
          const out = call('hasse_trace', text, display);
          [screenColor, framePen] = saved;
          return out;
        },
      };
      document.body.dataset.ready = '1';
    })
  );
})();
