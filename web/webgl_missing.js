// Linked into the web build only (--js-library). Whether the browser has
// WebGL is known from the program's own context: when glutCreateWindow
// cannot make one, the page is told (Module.onNoWebGL) and the program ends
// as q ends it, before any GL call could fail on the missing context.
mergeInto(LibraryManager.library, {
  $webGLMissing__deps: ['glutCreateWindow', 'exit'],
  $webGLMissing__postset: 'webGLMissing.install();',
  $webGLMissing: {
    install: function() {
      var createWindow = _glutCreateWindow;
      _glutCreateWindow = function(title) {
        var made = createWindow(title);
        if (!made) {
          if (Module['onNoWebGL']) Module['onNoWebGL']();
          _exit(0);
        }
        return made;
      };
    },
  },
  glutInit__deps: LibraryManager.library.glutInit__deps.concat(['$webGLMissing']),
});
