// The page's own controls for a touch screen: Left, Right, Fire and New Game, buttons of
// the page that the program reads as the keys they stand for (page.h), held and together
// (each finger is a pointer of its own).
//
// They are shown during play on a device with a touch screen, or on any device when the
// player asks (the toggle in the help line, kept between visits). They stand beside the
// picture or below it, whichever leaves it the larger, never over it: the score line and
// the formation's field stay in full sight, and thumbs rest at the bottom corners.

mergeInto(LibraryManager.library, {
  $QxPad__postset: 'QxPad.watch();',
  $QxPad: {
    // CSS pixels: a button and the space around it. 44 is the least a finger hits surely.
    button: 64,
    gap: 12,
    // The buttons by the bit each stands for: pointers holding it, and a press not yet
    // seen by the program (a tap between two frames still counts, once).
    buttons: {},
    wanted: false,
    shown: false,
    storageKey: 'quendrix-touch-controls',

    watch: function() {
      if (typeof document === 'undefined') return;
      var pad = document.getElementById('pad');
      if (!pad) return;
      var saved = null;
      try { saved = localStorage.getItem(QxPad.storageKey); } catch (e) { /* no storage */ }
      var touch = navigator.maxTouchPoints > 0 ||
        (window.matchMedia && matchMedia('(any-pointer: coarse)').matches);
      QxPad.wanted = saved === null ? touch : saved === '1';
      pad.querySelectorAll('button[data-pad]').forEach(QxPad.hold);
      var toggle = document.getElementById('pad-toggle');
      if (toggle) {
        toggle.addEventListener('click', function() {
          QxPad.wanted = !QxPad.wanted;
          try { localStorage.setItem(QxPad.storageKey, QxPad.wanted ? '1' : '0'); } catch (e) { /* kept for this visit */ }
          QxPad.show();
        });
      }
      // Fingers lifted while the page was away are never seen to lift.
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') QxPad.releaseAll();
      });
      QxPad.show();
    },

    hold: function(b) {
      var bit = Number(b.dataset.pad);
      var state = { pointers: {}, count: 0, pressed: false, element: b };
      QxPad.buttons[bit] = state;
      b.addEventListener('pointerdown', function(e) {
        // No focus taken, no text selected, no mouse events made up after it.
        e.preventDefault();
        if (state.pointers[e.pointerId]) return;
        state.pointers[e.pointerId] = true;
        ++state.count;
        state.pressed = true;
        b.classList.add('down');
        try { b.setPointerCapture(e.pointerId); } catch (err) { /* a touch has it already */ }
      });
      var release = function(e) {
        if (!state.pointers[e.pointerId]) return;
        delete state.pointers[e.pointerId];
        if (--state.count === 0) b.classList.remove('down');
      };
      b.addEventListener('pointerup', release);
      b.addEventListener('pointercancel', release);
      b.addEventListener('lostpointercapture', release);
      // A press with no pointer (a screen reader's): down for one frame, then up.
      b.addEventListener('click', function(e) { if (e.detail === 0) state.pressed = true; });
      b.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    },

    releaseAll: function() {
      Object.keys(QxPad.buttons).forEach(function(bit) {
        var state = QxPad.buttons[bit];
        state.pointers = {};
        state.count = 0;
        state.element.classList.remove('down');
      });
    },

    // The buttons held, or pressed since the last call, as bits.
    take: function() {
      var bits = 0;
      Object.keys(QxPad.buttons).forEach(function(bit) {
        var state = QxPad.buttons[bit];
        if (state.count > 0 || state.pressed) bits |= Number(bit);
        state.pressed = false;
      });
      return bits;
    },

    show: function() {
      var pad = document.getElementById('pad');
      var screen = Module['qxScreen'];
      QxPad.shown = QxPad.wanted && !!screen && screen.playing;
      pad.hidden = !QxPad.shown;
      var toggle = document.getElementById('pad-toggle');
      if (toggle) toggle.setAttribute('aria-pressed', QxPad.wanted ? 'true' : 'false');
      document.body.classList.toggle('touch', QxPad.wanted);
      if (!QxPad.shown) QxPad.releaseAll();
      if (Module['qxLayout']) Module['qxLayout']();
    },

    beginPlay: function() { QxPad.show(); },
    endPlay: function() { QxPad.show(); },

    // Where the picture may go in a stage of width x height (CSS pixels): all of it, or
    // with the controls shown, the part beside them or the part above them.
    boxes: function(width, height) {
      if (!QxPad.shown) return [{ x: 0, y: 0, width: width, height: height, at: 'none' }];
      var side = 2 * QxPad.button + 3 * QxPad.gap;
      var below = QxPad.button + 2 * QxPad.gap;
      return [
        { x: side, y: 0, width: width - 2 * side, height: height, at: 'sides' },
        { x: 0, y: 0, width: width, height: height - below, at: 'below' },
      ];
    },

    // The controls stand in the bottom corners of the stage, out of the picture's box.
    place: function(box) {
      var pad = document.getElementById('pad');
      if (pad) pad.dataset.at = box.at || 'none';
    }
  },

  qx_page_pad_buttons__deps: ['$QxPad'],
  qx_page_pad_buttons: function() { return QxPad.take(); }
});
