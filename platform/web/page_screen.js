// The picture in the page: where the canvas stands and how large, and each frame of play
// onto it.
//
// The canvas is laid out by the desktop full screen's rule (LayoutPicture, called in the
// program itself), in device pixels: whole device pixels per game pixel where that fills
// enough of the view, else sharp-bilinear (the picture prescaled by whole pixels here,
// the last, smooth step the browser's). Window Mode lays it into the page's view less the
// page's own lines and controls, full screen into the screen; again at once on every
// resize, rotation, zoom and change of display.

mergeInto(LibraryManager.library, {
  $QxScreen__deps: ['$QxPad'],
  $QxScreen__postset: 'QxScreen.watch();',
  $QxScreen: {
    // Frames of play presented: the page's own count, which the tests and the measuring
    // tool read (Module.qxScreen.frame); frames with nothing changed send nothing.
    frame: 0,
    // The program's whole picture (an ImageData over its memory) and where it lies.
    image: null,
    imageAt: 0,
    context: null,
    // Pixels of the play canvas per game pixel: above 1 only where the picture is scaled
    // smoothly, the whole-pixel prescale of sharp-bilinear.
    prescale: 1,
    // The play canvas was laid anew (its pixels gone): the next frame sends everything.
    stale: true,
    // A canvas of the picture's own size that the prescaled one is drawn from.
    scratch: null,
    playing: false,
    // The device pixel ratio of the last layout.
    laidOutAt: 0,

    stage: function() { return document.getElementById('stage'); },
    play: function() { return document.getElementById('screen'); },

    watch: function() {
      if (typeof document === 'undefined') return;
      var again = function() { QxScreen.layout(); };
      window.addEventListener('resize', again);
      document.addEventListener('fullscreenchange', again);
      // In device pixels: a change of display or zoom that keeps the stage's CSS size
      // still changes its pixels.
      if (window.ResizeObserver) {
        var observer = new ResizeObserver(again);
        try {
          observer.observe(QxScreen.stage(), { box: 'device-pixel-content-box' });
        } catch (e) {
          observer.observe(QxScreen.stage());
        }
      }
      // SDL sizes its own canvas (the options window) as it opens a window.
      new MutationObserver(again).observe(Module['canvas'],
        { attributes: true, attributeFilter: ['width', 'height'] });
      // Another display, or a zoom, without a resize: the ratio's own query.
      var watchRatio = function() {
        var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        var changed = function() {
          query.removeEventListener('change', changed);
          again();
          watchRatio();
        };
        query.addEventListener('change', changed);
      };
      if (window.matchMedia) watchRatio();
      var play = QxScreen.play();
      play.addEventListener('contextrestored', function() { QxScreen.repaint(); });
      Module['qxScreen'] = QxScreen;
      Module['qxLayout'] = again;
    },

    // The rule, in the program: a picture of pw x ph on a screen of sw x sh device pixels.
    rule: function(pw, ph, sw, sh) {
      if (sw <= 0 || sh <= 0) return null;
      var at = _qx_layout_picture(pw, ph, sw, sh) >> 2;
      return { x: HEAP32[at], y: HEAP32[at + 1], width: HEAP32[at + 2], height: HEAP32[at + 3],
        scale: HEAP32[at + 4], smooth: HEAP32[at + 5] !== 0 };
    },

    // A box of the stage (CSS pixels) as whole device pixels inside it.
    deviceBox: function(box, dpr) {
      var x = Math.ceil(box.x * dpr - 1e-6), y = Math.ceil(box.y * dpr - 1e-6);
      return { x: x, y: y,
        width: Math.floor((box.x + box.width) * dpr + 1e-6) - x,
        height: Math.floor((box.y + box.height) * dpr + 1e-6) - y };
    },

    layout: function() {
      if (!runtimeInitialized || typeof document === 'undefined') return;
      var stage = QxScreen.stage();
      var options = Module['canvas'];
      var canvas = QxScreen.playing ? QxScreen.play() : options;
      var w = QxScreen.playing ? QxScreen.image ? QxScreen.image.width : canvas.width / QxScreen.prescale
                               : canvas.width;
      var h = QxScreen.playing ? QxScreen.image ? QxScreen.image.height : canvas.height / QxScreen.prescale
                               : canvas.height;
      if (!w || !h || stage.hidden) return;
      var dpr = window.devicePixelRatio || 1;
      QxScreen.laidOutAt = dpr;
      var view = stage.getBoundingClientRect();
      var best = null;
      // Play: the controls of the page, where shown, beside or below the picture, as
      // leaves it the larger. The options window: one CSS pixel a pixel as near as whole
      // device pixels give it (two on a touch screen, for fingers), never larger than the
      // view.
      var boxes = QxScreen.playing ? QxPad.boxes(view.width, view.height)
                                   : [{ x: 0, y: 0, width: view.width, height: view.height }];
      boxes.forEach(function(box) {
        var d = QxScreen.deviceBox(box, dpr);
        if (!QxScreen.playing) {
          var k = Math.max(1, Math.round(dpr * (QxPad.wanted ? 2 : 1)));
          d.x += Math.max(0, (d.width - k * w) >> 1);
          d.y += Math.max(0, (d.height - k * h) >> 1);
          d.width = Math.min(d.width, k * w);
          d.height = Math.min(d.height, k * h);
        }
        var l = QxScreen.rule(w, h, d.width, d.height);
        if (l && (!best || l.width * l.height > best.l.width * best.l.height))
          best = { l: l, d: d, box: box };
      });
      if (!best) return;
      var l = best.l;
      // The stage's corner may fall between device pixels: the canvas goes to whole ones.
      var ox = Math.round(view.left * dpr) / dpr - view.left;
      var oy = Math.round(view.top * dpr) / dpr - view.top;
      canvas.style.left = ((best.d.x + l.x) / dpr + ox) + 'px';
      canvas.style.top = ((best.d.y + l.y) / dpr + oy) + 'px';
      canvas.style.width = (l.width / dpr) + 'px';
      canvas.style.height = (l.height / dpr) + 'px';
      canvas.style.imageRendering = l.smooth ? 'auto' : 'pixelated';
      canvas.dataset.scale = l.smooth ? 'smooth' : String(l.scale);
      QxPad.place(best.box, view.width, view.height);
      if (QxScreen.playing) {
        var prescale = l.smooth ? l.scale : 1;
        if (prescale !== QxScreen.prescale || canvas.width !== w * prescale) {
          QxScreen.prescale = prescale;
          canvas.width = w * prescale;
          canvas.height = h * prescale;
          QxScreen.context = null;
          QxScreen.repaint();
        }
      }
    },

    // Play begins: the play canvas takes the options window's place.
    beginPlay: function() {
      QxScreen.playing = true;
      Module['canvas'].hidden = true;
      QxScreen.play().hidden = false;
      QxScreen.stale = true;
      QxPad.beginPlay();
      QxScreen.layout();
    },

    endPlay: function() {
      QxScreen.playing = false;
      QxPad.endPlay();
    },

    // The canvas lost its pixels: the whole picture again, now.
    repaint: function() {
      QxScreen.stale = true;
      if (QxScreen.image && QxScreen.image.data.buffer === HEAPU8.buffer) {
        QxScreen.draw(0, QxScreen.image.height);
        QxScreen.stale = false;
      }
    },

    draw: function(first, count) {
      var play = QxScreen.play();
      var image = QxScreen.image;
      var k = QxScreen.prescale;
      if (!QxScreen.context) QxScreen.context = play.getContext('2d', { alpha: false });
      var context = QxScreen.context;
      if (k === 1) {
        context.putImageData(image, 0, 0, 0, first, image.width, count);
        return;
      }
      var scratch = QxScreen.scratch;
      if (!scratch || scratch.width !== image.width || scratch.height !== image.height) {
        scratch = QxScreen.scratch = document.createElement('canvas');
        scratch.width = image.width;
        scratch.height = image.height;
      }
      scratch.getContext('2d').putImageData(image, 0, 0, 0, first, image.width, count);
      context.imageSmoothingEnabled = false;
      context.drawImage(scratch, 0, first, image.width, count, 0, first * k, image.width * k, count * k);
    },

    present: function(rgba, width, height, first, count) {
      ++QxScreen.frame;
      // Not every change of the device pixel ratio comes with an event (an emulated
      // display's does not): checked once a frame too.
      if ((window.devicePixelRatio || 1) !== QxScreen.laidOutAt) QxScreen.layout();
      var image = QxScreen.image;
      if (!image || image.data.buffer !== HEAPU8.buffer || QxScreen.imageAt !== rgba ||
          image.width !== width || image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
          width, height);
        QxScreen.image = image;
        QxScreen.imageAt = rgba;
        QxScreen.stale = true;
      }
      if (QxScreen.stale) {
        first = 0;
        count = height;
        QxScreen.stale = false;
      }
      if (count > 0) QxScreen.draw(first, count);
    }
  },

  // Straight onto SDL's canvas, which SDL sized as it opened the window: a whole picture
  // now and then, on the options window's events.
  qx_page_show_window: function(rgba, width, height) {
    var canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
      width, height);
    canvas.getContext('2d').putImageData(image, 0, 0);
  },

  qx_page_present__deps: ['$QxScreen'],
  qx_page_present: function(rgba, width, height, first, count) {
    QxScreen.present(rgba, width, height, first, count);
  }
});
