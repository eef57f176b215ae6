// Linked into the web build only (--js-library). The program's immediate
// mode runs inside the WebAssembly module (web/toolkit/immediate_mode.cpp), which
// keeps the corners of consecutive quads in its own memory; this draws
// them, in one call, through the GL emulation's own immediate-mode path: the
// same attributes, the same shader and the same quad triangles as a
// glBegin/glEnd of these corners.
//
// The other GL, GLU and toolkit calls the program makes draw what is kept
// first, so each sees and changes the state as it would have without the
// keeping. These are the names the program and its frame timer call; a GL
// or GLU call, or a toolkit call that ends a frame, added to either must be
// added here.
var keptCornersDrawFirst = ['glClear', 'glViewport', 'glMatrixMode', 'glLoadIdentity', 'glTranslatef',
                            'glRotatef', 'glEnable', 'glPolygonMode', 'gluPerspective', 'glFinish',
                            'glutSwapBuffers'];

mergeInto(LibraryManager.library, {
  $keptCorners: {
    drawingFirst: function(call) {
      return function() {
        _DrawKeptCorners();
        return call.apply(null, arguments);
      };
    },
  },
  // A function of the program's that is not linked is left alone.
  $keptCorners__postset: keptCornersDrawFirst.map(function(name) {
    var f = '_' + name;
    return 'if (typeof ' + f + " == 'function') " + f + ' = keptCorners.drawingFirst(' + f + ');';
  }).join('\n'),

  // As the emulation's glBegin(mode), a glColor4ub and a glVertex3f per
  // corner, then glEnd() do, with the corners already in place (their w is
  // left to WebGL's default, the 1 that glVertex3f writes).
  // The emulation's set-up before its state, as its own glBegin asks.
  drawKeptCorners__deps: ['$GLImmediateSetup', '$keptCorners'],
  drawKeptCorners: function(mode, corners, count) {
    var FLOATS_PER_CORNER = 4;  // four colour bytes, x, y, z
    var immediate = GLImmediate;
    immediate.enabledClientAttributes_preBegin = immediate.enabledClientAttributes;
    immediate.enabledClientAttributes = [];
    immediate.clientAttributes_preBegin = immediate.clientAttributes;
    immediate.clientAttributes = [];
    for (var i = 0; i < immediate.clientAttributes_preBegin.length; i++) immediate.clientAttributes.push({});
    immediate.mode = mode;
    var components = immediate.rendererComponents = [];
    for (i = 0; i < immediate.NUM_ATTRIBUTES; i++) components[i] = 0;
    immediate.rendererComponentPointer = 0;
    immediate.addRendererComponent(immediate.COLOR, 4, GLctx.UNSIGNED_BYTE);
    immediate.addRendererComponent(immediate.VERTEX, 3, GLctx.FLOAT);
    components[immediate.COLOR] = components[immediate.VERTEX] = count;
    immediate.vertexCounter = count * FLOATS_PER_CORNER;
    immediate.vertexData = HEAPF32.subarray(corners >> 2, (corners >> 2) + count * FLOATS_PER_CORNER);

    immediate.prepareClientAttributes(count, true);
    immediate.firstVertex = 0;
    immediate.lastVertex = count;
    immediate.flush();
    immediate.disableBeginEndClientAttributes();
    immediate.mode = -1;
    immediate.enabledClientAttributes = immediate.enabledClientAttributes_preBegin;
    immediate.clientAttributes = immediate.clientAttributes_preBegin;
    immediate.currentRenderer = null;
    immediate.modifiedClientAttributes = true;
    immediate.vertexData = immediate.tempData;
    GLctx.flush();  // hand the batch to the GPU process at once
  },
});
