// Linked into the web build only (--js-library): the GL and GLU calls the
// program makes, on WebGL, with nothing of a general GL emulation. The
// program's immediate mode runs inside the WebAssembly module
// (web/toolkit/immediate_mode.cpp), which keeps the corners of consecutive
// quads in its own memory as four colour bytes and x, y, z; this draws them
// with one shader made when the window opens, quads as two triangles each
// (0 1 2, 0 2 3) through one static index buffer. Each draw of a frame has
// a slot there: a slot whose corners are the same as when it was last drawn
// is drawn again from the vertex buffer that holds them, with no upload.
//
// The matrices are worked out here, in double precision and kept as 32-bit
// floats, in the same order of operations as the frames the page drew
// before had them, with the browser's own Math.sin, cos and tan: a frame
// is the same, byte for byte, as when a GL emulation drew it (the page's
// tests compare the two).
//
// Every other GL, GLU or toolkit call the program makes draws what is kept
// first, so that it sees and changes the state as it would have without
// the keeping. drawKeptFirst names them; the build checks that it holds
// every such call the program's objects make (web/tools/check_drawing_calls.mjs).
const drawKeptFirst = [
  'glClear', 'glEnable', 'glFinish', 'glLoadIdentity', 'glMatrixMode', 'glPolygonMode', 'glRotatef',
  'glTranslatef', 'glViewport', 'gluPerspective',
  'glutCreateWindow', 'glutDisplayFunc', 'glutInit', 'glutInitDisplayMode', 'glutInitWindowSize',
  'glutKeyboardFunc', 'glutMainLoop', 'glutMotionFunc', 'glutMouseFunc', 'glutPostRedisplay',
  'glutReshapeFunc', 'glutSwapBuffers',
];

mergeInto(LibraryManager.library, {
  $webGl__deps: ['$GL', 'glutCreateWindow'],
  $webGl: {
    GL_MODELVIEW: 0x1700,
    GL_PROJECTION: 0x1701,
    GL_QUADS: 7,
    BYTES_PER_CORNER: 16,  // four colour bytes, x, y, z
    // immediate_mode.cpp's largest draw: 2,048 quads.
    MAX_CORNERS: 8192,
    // Vertex buffers used in turn by the draws of no slot: more than a
    // frame's 32 draws, so that no draw waits for the GPU to be done with
    // its buffer's last frame.
    VERTEX_BUFFERS: 64,

    modelView: null,
    projection: null,
    current: null,      // the matrix that glMatrixMode chose
    uploaded: [null, null],  // copies of the matrices as the shader has them

    program: null,
    positionAt: -1,
    colourAt: -1,
    modelViewAt: null,
    projectionAt: null,
    vertexBuffers: [],
    nextBuffer: 0,
    // A slot's two vertex buffers, the one it draws from and the count
    // that one holds (0: none yet). A changed slot uploads into the other
    // one, which the GPU is done with since the frame before the last.
    slots: [],

    identity: function(matrix) {
      matrix.fill(0);
      matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1;
    },

    // Made once the window has its context: the shader and the index
    // buffer of the largest draw's quads.
    setUp: function(gl) {
      const compile = (type, source) => {
        const shader = gl.createShader(type);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        return shader;
      };
      const program = gl.createProgram();
      gl.attachShader(program, compile(gl.VERTEX_SHADER, [
        'attribute vec4 a_position;',
        'attribute vec4 a_color;',
        'varying vec4 v_color;',
        'uniform mat4 u_modelView;',
        'uniform mat4 u_projection;',
        'void main()',
        '{',
        '  vec4 ecPosition = u_modelView * a_position;',
        '  gl_Position = u_projection * ecPosition;',
        '  v_color = a_color;',
        '}',
      ].join('\n')));
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER, [
        'precision mediump float;',
        'varying vec4 v_color;',
        'void main()',
        '{',
        '  gl_FragColor = v_color;',
        '}',
      ].join('\n')));
      gl.linkProgram(program);
      gl.useProgram(program);
      webGl.program = program;
      webGl.positionAt = gl.getAttribLocation(program, 'a_position');
      webGl.colourAt = gl.getAttribLocation(program, 'a_color');
      webGl.modelViewAt = gl.getUniformLocation(program, 'u_modelView');
      webGl.projectionAt = gl.getUniformLocation(program, 'u_projection');
      gl.enableVertexAttribArray(webGl.positionAt);
      gl.enableVertexAttribArray(webGl.colourAt);

      const quads = webGl.MAX_CORNERS / 4;
      const indices = new Uint16Array(quads * 6);
      for (let quad = 0; quad < quads; quad++) {
        const first = quad * 4;
        indices.set([first, first + 1, first + 2, first, first + 2, first + 3], quad * 6);
      }
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);
      webGl.vertexBuffers = [];
      webGl.slots = [];
      webGl.uploaded = [null, null];
    },

    // Binds the vertex buffer that holds the draw's `count` corners at
    // `corners`: the slot's own when it holds them already, else one they
    // are uploaded into.
    bindCorners: function(gl, corners, count, slot, changed) {
      let buffers;
      let at;
      if (slot < 0) {
        buffers = webGl.vertexBuffers;
        at = webGl.nextBuffer;
        webGl.nextBuffer = (at + 1) % webGl.VERTEX_BUFFERS;
      } else {
        const kept = webGl.slots[slot] || (webGl.slots[slot] = {buffers: [], drawn: 0, count: 0});
        if (!changed && kept.count === count) {
          gl.bindBuffer(gl.ARRAY_BUFFER, kept.buffers[kept.drawn]);
          return;
        }
        kept.drawn ^= 1;
        kept.count = count;
        buffers = kept.buffers;
        at = kept.drawn;
      }
      // Each buffer is made when first used, the size of the largest draw.
      if (!buffers[at]) {
        buffers[at] = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, buffers[at]);
        gl.bufferData(gl.ARRAY_BUFFER, webGl.MAX_CORNERS * webGl.BYTES_PER_CORNER, gl.STREAM_DRAW);
      } else {
        gl.bindBuffer(gl.ARRAY_BUFFER, buffers[at]);
      }
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, HEAPU8.subarray(corners, corners + count * webGl.BYTES_PER_CORNER));
    },

    // m = m p, in place.
    multiply: function(m, p) {
      const a = m.slice();
      for (let column = 0; column < 4; column++) {
        for (let row = 0; row < 4; row++) {
          m[column * 4 + row] = a[row] * p[column * 4] + a[4 + row] * p[column * 4 + 1] +
                                a[8 + row] * p[column * 4 + 2] + a[12 + row] * p[column * 4 + 3];
        }
      }
    },

    // Hands the shader a matrix that changed since its last draw.
    upload: function(gl, at, matrix, which) {
      const last = webGl.uploaded[which];
      if (last && last.every((value, i) => value === matrix[i])) return;
      gl.uniformMatrix4fv(at, false, matrix);
      webGl.uploaded[which] = matrix.slice();
    },
  },
  $webGl__postset: [
    'webGl.modelView = new Float32Array(16); webGl.identity(webGl.modelView);',
    'webGl.projection = new Float32Array(16); webGl.identity(webGl.projection);',
    'webGl.current = webGl.modelView;',
    // The window's context is the one GL draws into from then on.
    '{ const createWindow = _glutCreateWindow;',
    '  _glutCreateWindow = function(title) {',
    '    const id = createWindow(title);',
    '    if (GLctx) webGl.setUp(GLctx);',
    '    return id;',
    '  }; }',
  ].join('\n'),

  $keptCorners: {},
  // A function of the program's that is not linked is left alone. glClear
  // starts a frame: the next draw compares with the first slot.
  $keptCorners__postset: drawKeptFirst.map((name) => {
    const f = '_' + name;
    const first = name == 'glClear' ? '_StartKeptFrame' : '_DrawKeptCorners';
    return `if (typeof ${f} == 'function') { const call = ${f}; ` +
           `${f} = (...args) => { ${first}(); return call(...args); }; }`;
  }).join('\n'),

  // Draws `count` corners from `corners` as primitives of `mode`: quads as
  // two triangles each, GL ES's own modes as they are; other modes draw
  // nothing, as WebGL has none of them. `slot` and `changed` say whether
  // the slot's buffer holds the corners already (immediate_mode.cpp).
  drawKeptCorners__deps: ['$webGl', '$keptCorners'],
  drawKeptCorners: function(mode, corners, count, slot, changed) {
    const gl = GLctx;
    const drawable = gl && webGl.program && count > 0 && count <= webGl.MAX_CORNERS &&
                     (mode == webGl.GL_QUADS || mode <= gl.TRIANGLE_FAN);
    if (!drawable) {
      // A slot not drawn holds nothing a later draw could count on.
      if (webGl.slots[slot]) webGl.slots[slot].count = 0;
      return;
    }
    webGl.upload(gl, webGl.modelViewAt, webGl.modelView, 0);
    webGl.upload(gl, webGl.projectionAt, webGl.projection, 1);
    webGl.bindCorners(gl, corners, count, slot, changed);
    gl.vertexAttribPointer(webGl.colourAt, 4, gl.UNSIGNED_BYTE, true, webGl.BYTES_PER_CORNER, 0);
    gl.vertexAttribPointer(webGl.positionAt, 3, gl.FLOAT, false, webGl.BYTES_PER_CORNER, 4);
    if (mode == webGl.GL_QUADS) {
      gl.drawElements(gl.TRIANGLES, (count >> 2) * 6, gl.UNSIGNED_SHORT, 0);
    } else {
      gl.drawArrays(mode, 0, count);
    }
    // No flush between draws: the browser hands the frame on when the
    // animation frame ends, and flushes within it cost CPU in every engine,
    // and WebKit's main thread time (docs/performance.md).
  },

  glMatrixMode__deps: ['$webGl'],
  glMatrixMode: function(mode) {
    if (mode == webGl.GL_MODELVIEW) webGl.current = webGl.modelView;
    else if (mode == webGl.GL_PROJECTION) webGl.current = webGl.projection;
  },

  glLoadIdentity__deps: ['$webGl'],
  glLoadIdentity: function() {
    webGl.identity(webGl.current);
  },

  // The current matrix times a translation, in place.
  glTranslatef__deps: ['$webGl'],
  glTranslatef: function(x, y, z) {
    const m = webGl.current;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
  },

  // The current matrix times a rotation of `angle` degrees about (x, y, z),
  // in place; an axis of no length changes nothing.
  glRotatef__deps: ['$webGl'],
  glRotatef: function(angle, x, y, z) {
    let length = Math.sqrt(x * x + y * y + z * z);
    if (!length) return;
    if (length !== 1) {
      length = 1 / length;
      x *= length;
      y *= length;
      z *= length;
    }
    const radians = angle * Math.PI / 180;
    const s = Math.sin(radians);
    const c = Math.cos(radians);
    const t = 1 - c;
    const m = webGl.current;
    const a = m.slice(0, 12);
    const r = [
      x * x * t + c, y * x * t + z * s, z * x * t - y * s,
      x * y * t - z * s, y * y * t + c, z * y * t + x * s,
      x * z * t + y * s, y * z * t - x * s, z * z * t + c,
    ];
    for (let column = 0; column < 3; column++) {
      const [r0, r1, r2] = r.slice(column * 3, column * 3 + 3);
      for (let row = 0; row < 4; row++) {
        m[column * 4 + row] = a[row] * r0 + a[4 + row] * r1 + a[8 + row] * r2;
      }
    }
  },

  // The current matrix times a perspective projection, in place.
  gluPerspective__deps: ['$webGl'],
  gluPerspective: function(fieldOfView, aspect, near, far) {
    const top = near * Math.tan(fieldOfView * Math.PI / 360.0);
    const right = top * aspect;
    const p = new Float32Array(16);
    p[0] = (near * 2) / (right - -right);
    p[5] = (near * 2) / (top - -top);
    p[8] = (right + -right) / (right - -right);
    p[9] = (top + -top) / (top - -top);
    p[10] = -(far + near) / (far - near);
    p[11] = -1;
    p[14] = -(far * near * 2) / (far - near);
    webGl.multiply(webGl.current, p);
  },

  // WebGL fills every polygon: nothing else is asked of it.
  glPolygonMode: function() {},
});
