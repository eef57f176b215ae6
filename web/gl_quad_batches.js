// Linked into the web build only (--js-library). The renderer draws one
// glBegin(GL_QUADS)/glEnd pair per grid cell. A desktop driver gathers such
// pairs at no cost per pair; the GL emulation turns each into one WebGL
// draw, and the browser pays dearly for every draw. Here glEnd of a run of
// quads keeps their vertices and the next glBegin(GL_QUADS) goes on adding
// to them: the run is drawn in one call, the same triangles in the same
// order with the same state, so the pixels are the same.
//
// Any other GL, GLU or GLUT call draws what is kept first, so it sees and
// changes the state exactly as it would have without the gathering. A run
// takes quads whose every corner carries the same attributes, as the
// renderer's do (a colour and a position each).

// Every name the GL libraries define, known when the program is linked;
// those the program does not use are not in it, and are skipped at start.
var quadBatchGuardedNames = Object.keys(LibraryManager.library).filter(function(name) {
  return /^glu?t?[A-Z]\w*$/.test(name) && name != 'glBegin' && name != 'glEnd' &&
         !/__/.test(name);
});

mergeInto(LibraryManager.library, {
  $quadBatches__deps: ['$GLImmediate', '$GLEmulation', 'glBegin', 'glEnd'],
  $quadBatches: {
    GL_QUADS: 7,
    // A run's vertices must fit the emulation's scratch buffer and its
    // 16-bit quad indices (65,536 vertices); shorter runs let the GPU
    // process draw one while the next is gathered.
    maxQuads: 4000,
    pending: 0,       // quads kept, not yet drawn
    insideBegin: false,
    begin: null,      // the emulation's own glBegin and glEnd
    end: null,

    drawPending: function() {
      if (quadBatches.pending == 0 || quadBatches.insideBegin) return;
      quadBatches.pending = 0;
      quadBatches.end();
      GLctx.flush();  // hand the run to the GPU process at once
    },

    // True when every vertex so far carried the same attributes, so that the
    // kept vertices are one evenly laid-out array.
    evenlyLaidOut: function() {
      var counts = GLImmediate.rendererComponents;
      var vertices = counts[GLImmediate.VERTEX];
      if (!vertices || vertices % 4 != 0) return false;
      for (var i = 0; i < counts.length; i++) {
        if (counts[i] && counts[i] != vertices) return false;
      }
      return true;
    },

    install: function(guardedNames) {
      quadBatches.begin = _glBegin;
      quadBatches.end = _glEnd;
      _glBegin = function(mode) {
        if (quadBatches.pending) {
          if (mode == quadBatches.GL_QUADS && quadBatches.pending < quadBatches.maxQuads) {
            quadBatches.insideBegin = true;  // carry on the run
            return;
          }
          quadBatches.drawPending();
        }
        quadBatches.insideBegin = true;
        quadBatches.begin(mode);
      };
      _glEnd = function() {
        quadBatches.insideBegin = false;
        if (GLImmediate.mode == quadBatches.GL_QUADS && quadBatches.evenlyLaidOut()) {
          quadBatches.pending = GLImmediate.rendererComponents[GLImmediate.VERTEX] / 4;
          return;
        }
        quadBatches.pending = 0;
        quadBatches.end();
      };
      guardedNames.forEach(function(name) {
        var call = quadBatches.globals[name];
        if (!call) return;
        // The calls made for every vertex take a lean guard of fixed arity.
        var perVertex = /^gl(Vertex|Color|Normal|TexCoord)[234][fdisub]+$/.test(name);
        quadBatches.globals[name] = perVertex ? function(a, b, c, d) {
          if (!quadBatches.insideBegin && quadBatches.pending) quadBatches.drawPending();
          call(a, b, c, d);
        } : function() {
          quadBatches.drawPending();
          return call.apply(null, arguments);
        };
      });
    },
  },
  $quadBatches__postset: (function() {
    // The functions are the module's own top-level names: a table of getters
    // and setters lets the guard replace those that exist.
    var table = quadBatchGuardedNames.map(function(name) {
      var f = '_' + name;
      return "get '" + name + "'() { return typeof " + f + " == 'function' ? " + f + " : null; }, " +
             "set '" + name + "'(v) { " + f + " = v; }";
    }).join(',\n');
    return 'quadBatches.globals = {\n' + table + '\n};\n' +
           'quadBatches.install(' + JSON.stringify(quadBatchGuardedNames) + ');';
  })(),

  // Pulled in with glBegin: every program of the web build that draws in
  // immediate mode has the gathering.
  glBegin__deps: LibraryManager.library.glBegin__deps.concat(['$quadBatches']),
});
