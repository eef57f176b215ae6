// Linked into the web build only (--js-library). Touch on the canvas, as
// the mouse works on the desktop:
//   - one finger drags as the left button: it turns the relief;
//   - two fingers act as the right button: the change in the distance
//     between them, in canvas pixels, is a right drag of that many pixels,
//     up (nearer) when they spread, down (farther) when they pinch; they
//     never turn the relief;
//   - while a finger is on the canvas, the page neither scrolls nor zooms.
// When one of two fingers lifts, the other turns again from where it is.
// Positions are in the canvas's own pixels whatever its size on screen; a
// change of that size or place mid-drag (a phone turned) takes the fingers
// from where they now are, without turning. One drag at a time: fingers
// that touch while a mouse button is down are ignored until they lift, and
// a mouse button pressed while a finger is down until it is released.

mergeInto(LibraryManager.library, {
  $touchInput__deps: ['$GLUT', '$desktopGlut'],
  $touchInput: {
    LEFT: 0,
    RIGHT: 2,
    DOWN: 0,
    UP: 1,
    // What the fingers do now: nothing, turn (one) or zoom (two).
    mode: 'none',
    finger: null,      // the turning finger's identifier
    pair: null,        // the zooming fingers' identifiers
    last: null,        // where the program was last told the drag is
    anchor: null,      // the zoom's fixed point, and the fingers' first distance
    startDistance: 0,
    box: null,         // the canvas's place on screen at the last touch
    ignoredButtons: 0, // mouse buttons pressed while a finger was down

    // A touch's position in canvas pixels.
    position: function(touch) {
      const canvas = Module['canvas'];
      const box = canvas.getBoundingClientRect();
      return {
        x: (touch.clientX - box.left) * (canvas.width / (box.width || 1)),
        y: (touch.clientY - box.top) * (canvas.height / (box.height || 1)),
      };
    },

    distance: function(a, b) {
      const p = touchInput.position(a);
      const q = touchInput.position(b);
      return Math.sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
    },

    button: function(button, state, point) {
      if (!GLUT.mouseFunc) return;
      desktopGlut.call(() => {
        {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(button, state, point.x, point.y);
      });
    },

    motion: function(point) {
      touchInput.last = point;
      if (!GLUT.motionFunc) return;
      desktopGlut.call(() => {
        {{{ makeDynCall('vii', 'GLUT.motionFunc') }}}(point.x, point.y);
      });
    },

    // The fingers that went down on the canvas, in the order they did.
    fingers: function(event) {
      const canvas = Module['canvas'];
      return Array.prototype.filter.call(event.touches, (touch) => touch.target == canvas);
    },

    byId: function(fingers, identifier) {
      return fingers.filter((touch) => touch.identifier == identifier)[0];
    },

    release: function() {
      if (touchInput.mode == 'turn') touchInput.button(touchInput.LEFT, touchInput.UP, touchInput.last);
      if (touchInput.mode == 'zoom') touchInput.button(touchInput.RIGHT, touchInput.UP, touchInput.last);
      touchInput.mode = 'none';
      touchInput.finger = null;
      touchInput.pair = null;
    },

    // Whether the canvas has moved or changed size on screen since the
    // last touch.
    moved: function() {
      const {box, moved} = desktopGlut.canvasPlace(touchInput.box);
      touchInput.box = box;
      return moved;
    },

    onTouch: function(event) {
      const fingers = touchInput.fingers(event);
      if (fingers.length == 0 && touchInput.mode == 'none') return;
      // Neither a scroll nor a zoom of the page, nor mouse events after.
      if (event.cancelable) event.preventDefault();
      if (touchInput.mode == 'ignored' || (touchInput.mode == 'none' && GLUT.buttons != 0)) {
        touchInput.mode = fingers.length ? 'ignored' : 'none';
        return;
      }
      if (event.type == 'touchstart' && Module['canvas'].focus) Module['canvas'].focus({preventScroll: true});
      const moved = touchInput.moved();

      const turning = touchInput.mode == 'turn' && fingers.length == 1 && fingers[0].identifier == touchInput.finger;
      const zooming = touchInput.mode == 'zoom' && touchInput.pair.every((identifier) => {
        return touchInput.byId(fingers, identifier);
      });
      if (!turning && !zooming) {
        touchInput.release();
        if (fingers.length == 1) {
          touchInput.mode = 'turn';
          touchInput.finger = fingers[0].identifier;
          touchInput.last = touchInput.position(fingers[0]);
          touchInput.button(touchInput.LEFT, touchInput.DOWN, touchInput.last);
        } else if (fingers.length >= 2) {
          // The right button goes down between the two fingers; only the
          // change in their distance moves it, straight up or down.
          const a = touchInput.position(fingers[0]);
          const b = touchInput.position(fingers[1]);
          touchInput.mode = 'zoom';
          touchInput.pair = [fingers[0].identifier, fingers[1].identifier];
          touchInput.anchor = {x: Math.round((a.x + b.x) / 2), y: Math.round((a.y + b.y) / 2)};
          touchInput.startDistance = touchInput.distance(fingers[0], fingers[1]);
          touchInput.last = touchInput.anchor;
          touchInput.button(touchInput.RIGHT, touchInput.DOWN, touchInput.anchor);
        }
        return;
      }
      if (event.type != 'touchmove') return;
      if (turning) {
        const point = touchInput.position(fingers[0]);
        if (moved) {
          // The drag goes on from here: pressed again, the program turns nothing.
          touchInput.last = point;
          touchInput.button(touchInput.LEFT, touchInput.DOWN, point);
        } else if (point.x != touchInput.last.x || point.y != touchInput.last.y) {
          touchInput.motion(point);
        }
      } else {
        // Rounded from the first distance, so that no fraction is lost.
        const spread = touchInput.distance(touchInput.byId(fingers, touchInput.pair[0]),
                                         touchInput.byId(fingers, touchInput.pair[1]));
        // Moved: the zoom so far is kept, from the fingers' new distance.
        if (moved) touchInput.startDistance = spread - (touchInput.anchor.y - touchInput.last.y);
        const change = Math.round(spread - touchInput.startDistance);
        const target = {x: touchInput.anchor.x, y: touchInput.anchor.y - change};
        if (target.y != touchInput.last.y) touchInput.motion(target);
      }
    },

    install: function() {
      const types = ['touchstart', 'touchmove', 'touchend', 'touchcancel'];
      // The toolkit's own touch handling takes every finger for the left
      // button; this replaces it.
      GLUT.touchHandler = () => {};
      const pressButton = GLUT.onMouseButtonDown;
      const releaseButton = GLUT.onMouseButtonUp;
      GLUT.onMouseButtonDown = (event) => {
        if (touchInput.mode == 'none') return pressButton(event);
        touchInput.ignoredButtons |= 1 << event.button;
      };
      GLUT.onMouseButtonUp = (event) => {
        const bit = 1 << event.button;
        if (!(touchInput.ignoredButtons & bit)) return releaseButton(event);
        touchInput.ignoredButtons &= ~bit;
      };
      types.forEach((type) => {
        window.addEventListener(type, touchInput.onTouch, {capture: true, passive: false});
      });
      __ATEXIT__.push(() => {
        types.forEach((type) => {
          window.removeEventListener(type, touchInput.onTouch, {capture: true, passive: false});
        });
      });
    },
  },
  $touchInput__postset: 'touchInput.install();',

  glutInit__deps: LibraryManager.library.glutInit__deps.concat(['$touchInput']),
});
