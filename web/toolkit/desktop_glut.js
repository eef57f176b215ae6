// Linked into the web build only (--js-library). emscripten's GLUT differs
// from the desktop toolkit in ways a person notices on the page; this puts
// them right before the program starts, so the viewer's own handlers see
// what they see on the desktop:
//   - a drag hands the motion handler the pointer's current position (the
//     toolkit hands it the previous one, so a drag lags one event behind);
//     a canvas moved or resized mid-drag (a window resized) takes the drag
//     on from where the pointer then is, without a turn;
//   - a key is the character it types, from event.key, on any layout and on
//     the keypad (the toolkit reads the US meaning of the old key codes, so
//     on a French keyboard '-' came out as '6' and 'q' as 'a'); keys are
//     taken only while no form control of the page has the focus;
//   - the wheel is a press and a release of buttons 3 and 4, and does not
//     scroll the page; the canvas has no context menu;
//   - the window's title becomes the page's title;
//   - the page can end the viewer as q does (endViewer);
//   - an ended program lets go of the page: every listener that the toolkit
//     and the runtime added to it is removed and the GL context is lost, so
//     that nothing keeps the program's memory or its context alive.

mergeInto(LibraryManager.library, {
  $desktopGlut__deps: ['$GLUT', '$Browser', '$handleException', 'glutInit', 'glutCreateWindow', 'glutMainLoop', 'exit',
                        '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  $desktopGlut: {
    GLUT_DOWN: 0,
    GLUT_UP: 1,
    WHEEL_UP: 3,
    WHEEL_DOWN: 4,
    // Whether the program's window is open: from its main loop to its exit.
    windowOpen: false,
    // Keys that are no character but reach the keyboard handler as one.
    namedKeys: {Enter: 13, Tab: 9, Escape: 27, Backspace: 8, Delete: 127},

    // Listeners added while the toolkit starts, as [target, type, listener,
    // options]; the runtime keeps no handle on some (pointerlockchange).
    added: [],

    // Runs `start`, noting every listener it adds to anything.
    noting: function(start) {
      const add = EventTarget.prototype.addEventListener;
      EventTarget.prototype.addEventListener = function(type, listener, options) {
        desktopGlut.added.push([this, type, listener, options]);
        return add.call(this, type, listener, options);
      };
      try {
        return start();
      } finally {
        EventTarget.prototype.addEventListener = add;
      }
    },

    // Once the program has ended, or can no longer end by itself. Browsers
    // keep only a few live contexts and drop the oldest with a warning; a
    // context lost at once is freed at once.
    letGo: function() {
      desktopGlut.added.forEach((entry) => {
        entry[0].removeEventListener(entry[1], entry[2], entry[3]);
      });
      desktopGlut.added = [];
      const gl = Module.ctx;
      if (gl && !gl.isContextLost()) {
        const lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      }
    },

    // Runs a handler of the program; q ends the program from inside it.
    call: function(handler) {
      try {
        handler();
      } catch (e) {
        handleException(e);
      }
    },

    keyOf: function(event) {
      if (event.isComposing) return null;
      const altGraph = event.getModifierState && event.getModifierState('AltGraph');
      if ((event.ctrlKey || event.altKey || event.metaKey) && !altGraph) return null;
      const characters = Array.from(event.key || '');
      if (characters.length == 1) {
        const code = characters[0].codePointAt(0);
        return code < 256 ? code : null;
      }
      return Object.prototype.hasOwnProperty.call(desktopGlut.namedKeys, event.key) ? desktopGlut.namedKeys[event.key] : null;
    },

    // The page's own controls keep their keys.
    forViewer: function(event) {
      const target = event.target;
      return target == Module['canvas'] || target == document.body || target == document.documentElement ||
             target == document || target == window;
    },

    onKeydown: function(event) {
      if (!GLUT.keyboardFunc || !desktopGlut.forViewer(event)) return;
      const key = desktopGlut.keyOf(event);
      if (key === null) return;
      event.preventDefault();
      GLUT.saveModifiers(event);
      desktopGlut.call(() => {
        {{{ makeDynCall('viii', 'GLUT.keyboardFunc') }}}(key, Browser.mouseX, Browser.mouseY);
      });
    },

    // The canvas's place on screen at the last mouse event, and the button
    // that began the drag.
    box: null,
    dragButton: 0,

    // The canvas's place on screen now, and whether it has moved or changed
    // size since `last` (null when there is none yet); the touch input's too.
    canvasPlace: function(last) {
      const box = Module['canvas'].getBoundingClientRect();
      const moved = last != null && (box.left != last.left || box.top != last.top || box.width != last.width ||
                                     box.height != last.height);
      return {box, moved};
    },

    canvasMoved: function() {
      const {box, moved} = desktopGlut.canvasPlace(desktopGlut.box);
      desktopGlut.box = box;
      return moved;
    },

    onMousemove: function(event) {
      const lastX = Browser.mouseX;
      const lastY = Browser.mouseY;
      Browser.calculateMouseEvent(event);
      const moved = desktopGlut.canvasMoved();
      if (Browser.mouseX == lastX && Browser.mouseY == lastY) return;
      if (moved && GLUT.buttons != 0 && GLUT.mouseFunc) {
        // Pressed again where the pointer now is: the program turns nothing.
        event.preventDefault();
        desktopGlut.call(() => {
          {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(desktopGlut.dragButton, desktopGlut.GLUT_DOWN,
                                                        Browser.mouseX, Browser.mouseY);
        });
        return;
      }
      const handler = GLUT.buttons != 0 ? GLUT.motionFunc
                  : event.target == Module['canvas'] ? GLUT.passiveMotionFunc : 0;
      if (!handler) return;
      event.preventDefault();
      GLUT.saveModifiers(event);
      desktopGlut.call(() => {
        {{{ makeDynCall('vii', 'handler') }}}(Browser.mouseX, Browser.mouseY);
      });
    },

    onWheel: function(event) {
      event.preventDefault();
      if (!GLUT.mouseFunc || event.deltaY == 0) return;
      Browser.calculateMouseEvent(event);
      const button = event.deltaY < 0 ? desktopGlut.WHEEL_UP : desktopGlut.WHEEL_DOWN;
      GLUT.saveModifiers(event);
      desktopGlut.call(() => {
        {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(button, desktopGlut.GLUT_DOWN, Browser.mouseX, Browser.mouseY);
        {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(button, desktopGlut.GLUT_UP, Browser.mouseX, Browser.mouseY);
      });
    },

    onContextMenu: function(event) {
      event.preventDefault();
    },

    install: function() {
      const canvas = Module['canvas'];
      const pressButton = GLUT.onMouseButtonDown;
      GLUT.onKeydown = desktopGlut.onKeydown;
      GLUT.onMousemove = desktopGlut.onMousemove;
      GLUT.onMouseWheel = () => {};
      GLUT.onMouseButtonDown = (event) => {
        // Keys go where the pointer was pressed, as a window takes the focus.
        if (event.target == canvas && canvas.focus) canvas.focus({preventScroll: true});
        desktopGlut.dragButton = event.button;
        desktopGlut.canvasMoved();
        pressButton(event);
      };
      canvas.addEventListener('wheel', desktopGlut.onWheel, {passive: false});
      canvas.addEventListener('contextmenu', desktopGlut.onContextMenu);
      __ATEXIT__.push(() => {
        canvas.removeEventListener('wheel', desktopGlut.onWheel, {passive: false});
        canvas.removeEventListener('contextmenu', desktopGlut.onContextMenu);
      });
      // For the page: a new pair ends the viewer still open, as q does; a
      // program that failed on its way lets go all the same.
      Module['endViewer'] = () => {
        if (desktopGlut.windowOpen) desktopGlut.call(() => { _exit(0); });
        desktopGlut.letGo();
      };
      const init = _glutInit;
      _glutInit = (argcp, argv) => {
        desktopGlut.noting(() => { init(argcp, argv); });
        // After the toolkit's own exit handler, which clears the canvas.
        __ATEXIT__.push(desktopGlut.letGo);
      };
      // The toolkit's main loop returns to the browser at once; the open
      // window keeps the program alive until it exits, so that a frame or an
      // event with nothing left to wait for does not end it. It draws the
      // first frame at once, where the toolkit's waits for the next
      // animation frame (a frame's time before the page shows anything).
      const mainLoop = _glutMainLoop;
      _glutMainLoop = () => {
        desktopGlut.windowOpen = true;
        runtimeKeepalivePush();
        desktopGlut.noting(() => {
          // The toolkit's loop hands the window's size to the reshape
          // handler and asks for a frame; the frame it asks for is the one
          // drawn here.
          GLUT.requestedAnimationFrame = true;
          try {
            mainLoop();
          } catch (e) {
            if (e !== 'unwind') throw e;
          } finally {
            GLUT.requestedAnimationFrame = false;
          }
          if (GLUT.displayFunc) {
            desktopGlut.call(() => {
              {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
            });
          }
          throw 'unwind';
        });
      };
      const exitProgram = _exit;
      _exit = (status) => {
        if (desktopGlut.windowOpen) {
          desktopGlut.windowOpen = false;
          runtimeKeepalivePop();
        }
        exitProgram(status);
      };
      const createWindow = _glutCreateWindow;
      _glutCreateWindow = (title) => {
        document.title = UTF8ToString(title);
        return desktopGlut.noting(() => createWindow(title));
      };
    },
  },
  $desktopGlut__postset: 'desktopGlut.install();',

  glutInit__deps: LibraryManager.library.glutInit__deps.concat(['$desktopGlut']),
});
