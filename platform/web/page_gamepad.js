// Game controllers through the browser's Gamepad API, read by the program once a frame
// (and while the options window waits) as the keys they stand for (platform/pad_keys.h).
// Only pads in the standard layout are read: its buttons and axes have known places.
// While one is connected the help line names its buttons instead of the keys.

mergeInto(LibraryManager.library, {
  $QxGamepad__postset: 'QxGamepad.watch();',
  $QxGamepad: {
    // The standard layout's places of the controls that mean a key, with the bits the
    // program's PadState gives them (pad_keys.h).
    buttons: [
      { index: 0, bit: 1 },   // A: south face button
      { index: 8, bit: 2 },   // Back / Select
      { index: 9, bit: 4 },   // Start
      { index: 12, bit: 8 },  // d-pad up
      { index: 13, bit: 16 }, // d-pad down
      { index: 14, bit: 32 }, // d-pad left
      { index: 15, bit: 64 }, // d-pad right
    ],
    rightTrigger: 7,
    stickX: 0,
    stickY: 1,
    axisMax: 32767,
    // Ints per pad in the program's buffer: buttons, stick x, stick y, trigger.
    fields: 4,
    shown: false,

    watch: function() {
      if (typeof window === 'undefined') return;
      window.addEventListener('gamepadconnected', QxGamepad.help);
      window.addEventListener('gamepaddisconnected', QxGamepad.help);
    },

    pads: function() {
      var all = [];
      try {
        all = navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : [];
      } catch (e) { /* not allowed here: no pads */ }
      return all.filter(function(p) { return p && p.connected && p.mapping === 'standard'; });
    },

    // The help line for the keys, or for the pad while one is connected.
    help: function(pads) {
      var shown = (Array.isArray(pads) ? pads : QxGamepad.pads()).length > 0;
      if (shown === QxGamepad.shown || typeof document === 'undefined') return;
      QxGamepad.shown = shown;
      document.body.classList.toggle('gamepad', shown);
      if (Module['qxLayout']) Module['qxLayout']();
    },

    axis: function(v) {
      var x = Math.round((Number(v) || 0) * QxGamepad.axisMax);
      return Math.max(-QxGamepad.axisMax - 1, Math.min(QxGamepad.axisMax, x));
    },

    // Writes each pad's state into HEAP32 from `out` (at most `max` pads); the count.
    read: function(out, max) {
      var pads = QxGamepad.pads();
      QxGamepad.help(pads);
      var n = Math.min(pads.length, max);
      for (var i = 0; i < n; ++i) {
        var p = pads[i], at = (out >> 2) + i * QxGamepad.fields, bits = 0;
        QxGamepad.buttons.forEach(function(b) {
          if (p.buttons[b.index] && p.buttons[b.index].pressed) bits |= b.bit;
        });
        var trigger = p.buttons[QxGamepad.rightTrigger];
        HEAP32[at] = bits;
        HEAP32[at + 1] = QxGamepad.axis(p.axes[QxGamepad.stickX]);
        HEAP32[at + 2] = QxGamepad.axis(p.axes[QxGamepad.stickY]);
        HEAP32[at + 3] = trigger ? QxGamepad.axis(trigger.value) : 0;
      }
      return n;
    }
  },

  qx_page_gamepads__deps: ['$QxGamepad'],
  qx_page_gamepads: function(out, max) { return QxGamepad.read(out, max); }
});
