// The browser's half of the page's frames (canvas_frame.cpp): the canvas the
// frames are put to and the canvas text the panel's text is made of.
mergeInto(LibraryManager.library, {
  $ZorbekCanvas: {
    arena: null,          // the page's 2D context
    scratch: null,        // where one text at a time is drawn
    fonts: {},            // by font and cell height: the CSS font and its ascent
    // The panel's three fonts (panel_text.h): the living counts, the death
    // counts and status text, the highlights.
    weights: ['bold', 'normal', 'bold'],
    arenaContext: function () {
      if (!ZorbekCanvas.arena) {
        const canvas = document.getElementById('arena');
        ZorbekCanvas.arena = canvas.getContext('2d', {alpha: false});
      }
      return ZorbekCanvas.arena;
    },
    scratchContext: function () {
      if (!ZorbekCanvas.scratch) {
        ZorbekCanvas.scratch =
            document.createElement('canvas').getContext('2d', {willReadFrequently: true});
      }
      return ZorbekCanvas.scratch;
    },
    // As Windows sizes a font asked for by its cell height: the em is the
    // cell over the face's ascent plus descent, measured at a large size.
    font: function (font, cellHeight) {
      const key = font + '/' + cellHeight;
      let shape = ZorbekCanvas.fonts[key];
      if (shape) return shape;
      const context = ZorbekCanvas.scratchContext();
      const weight = ZorbekCanvas.weights[font] || 'normal';
      const measuredAt = 100;
      context.font = weight + ' ' + measuredAt + 'px sans-serif';
      const metrics = context.measureText('Hg');
      const cellAtMeasured = metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent;
      const em = cellHeight * measuredAt / cellAtMeasured;
      shape = {
        css: weight + ' ' + em.toFixed(3) + 'px sans-serif',
        ascent: Math.round(metrics.fontBoundingBoxAscent * em / measuredAt),
      };
      ZorbekCanvas.fonts[key] = shape;
      return shape;
    },
  },

  zorbek_text_width__deps: ['$ZorbekCanvas'],
  zorbek_text_width: function (text, font, cellHeight) {
    const context = ZorbekCanvas.scratchContext();
    context.font = ZorbekCanvas.font(font, cellHeight).css;
    return Math.round(context.measureText(UTF8ToString(text)).width);
  },

  zorbek_text_coverage__deps: ['$ZorbekCanvas'],
  zorbek_text_coverage: function (text, font, cellHeight, margin, columns, coverage) {
    const context = ZorbekCanvas.scratchContext();
    const canvas = context.canvas;
    if (canvas.width < columns || canvas.height < cellHeight) {
      canvas.width = Math.max(canvas.width, columns);
      canvas.height = Math.max(canvas.height, cellHeight);
    }
    const shape = ZorbekCanvas.font(font, cellHeight);
    context.clearRect(0, 0, columns, cellHeight);
    context.font = shape.css;
    context.textBaseline = 'alphabetic';
    context.textAlign = 'left';
    context.fillStyle = '#fff';
    context.fillText(UTF8ToString(text), margin, shape.ascent);
    const drawn = context.getImageData(0, 0, columns, cellHeight).data;
    for (let i = 0, n = columns * cellHeight; i < n; ++i) HEAPU8[coverage + i] = drawn[i * 4 + 3];
  },

  zorbek_canvas_size__deps: ['$ZorbekCanvas'],
  zorbek_canvas_size: function (width, height) {
    const context = ZorbekCanvas.arenaContext();
    context.canvas.width = width;
    context.canvas.height = height;
  },

  zorbek_canvas_put__deps: ['$ZorbekCanvas'],
  zorbek_canvas_put: function (pixels, width, height, rects, count) {
    if (count === 0) return;
    const context = ZorbekCanvas.arenaContext();
    // A view of the module's memory, made each frame: the memory may have
    // grown, which detaches older views.
    const image = new ImageData(
        new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    for (let i = 0; i < count; ++i) {
      const at = (rects >> 2) + i * 4;
      const left = HEAP32[at], top = HEAP32[at + 1];
      context.putImageData(image, 0, 0, left, top, HEAP32[at + 2] - left, HEAP32[at + 3] - top);
    }
  },

  zorbek_skin_icon_put: function (skin, pixels, size) {
    const canvas = document.getElementById('skin-icon-' + skin);
    if (!canvas) return;
    canvas.width = size;
    canvas.height = size;
    // One of its pixels a device pixel: the whole scale of the sheets.
    canvas.style.width = canvas.style.height = size / window.devicePixelRatio + 'px';
    const bytes = new Uint8ClampedArray(HEAPU8.slice(pixels, pixels + size * size * 4).buffer);
    canvas.getContext('2d').putImageData(new ImageData(bytes, size, size), 0, 0);
  },
});
