// The WebGL floor of make bench-web: the program's grid drawn the cheapest
// way WebGL offers, as a page written for WebGL would draw it. Its 256 x 256
// points go into static buffers once; a frame is one drawElements of the
// same 130,050 triangles (each cell split as the program's quads are), with
// the program's camera. Heights are scaled in the vertex shader, so a
// change of relief costs nothing but the next frame, as in the program.
//
// It draws the first frame flat, as the program does, then times the
// benchmark's view (raised to 4, turned 30 degrees about x and about y):
// 5 frames to warm up and 40 timed, each finished with a one-pixel read,
// and prints "frame: X ms" (the median) into #result. A left drag then
// turns the flat grid as the program's does.
//
// Loaded with a data-parts attribute, it draws nothing: it starts fetching
// the pair and lends the three.js page (three_page.mjs) the grid's data,
// the camera's numbers, the drag and the frame timing, as window.floorParts.
(function () {
  'use strict';

  const GRID = 256;
  const SPAN = 100;           // world units across the grid
  const PIXELS_AT = 54;       // where a 24-bit bitmap's pixels start
  const EYE_DISTANCE = 50;    // from the grid's centre, before transZ
  const TRANS_Z = -5;
  const FIELD_OF_VIEW = 90;   // degrees, vertical
  const NEAR = 1;
  const FAR = 9999;
  const WARM_UP_FRAMES = 5;
  const TIMED_FRAMES = 40;
  const DEGREES_PER_PIXEL = 180 * 0.01;  // of a left drag, as the program turns
  const ANGLE_LIMIT = 360;    // degrees; an angle beyond it starts again at 0

  const VERTEX_SHADER =
    'attribute vec3 a_position;\n' +
    'attribute vec4 a_color;\n' +
    'uniform mat4 u_modelView;\n' +
    'uniform mat4 u_projection;\n' +
    'uniform float u_relief;\n' +
    'varying vec4 v_color;\n' +
    'void main() {\n' +
    '  gl_Position = u_projection * (u_modelView * vec4(a_position.xy, a_position.z * u_relief, 1.0));\n' +
    '  v_color = a_color;\n' +
    '}\n';
  const FRAGMENT_SHADER =
    'precision mediump float;\n' +
    'varying vec4 v_color;\n' +
    'void main() { gl_FragColor = v_color; }\n';

  // Column-major 4 x 4 matrices, as GL takes them.
  function perspective(fovyDegrees, aspect, near, far) {
    const f = 1 / Math.tan(fovyDegrees * Math.PI / 360);
    return [f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
            0, 0, 2 * far * near / (near - far), 0];
  }

  function multiply(a, b) {
    const product = new Array(16);
    for (let column = 0; column < 4; column++) {
      for (let row = 0; row < 4; row++) {
        let sum = 0;
        for (let k = 0; k < 4; k++) sum += a[k * 4 + row] * b[column * 4 + k];
        product[column * 4 + row] = sum;
      }
    }
    return product;
  }

  function rotation(degrees, x, y, z) {
    const c = Math.cos(degrees * Math.PI / 180);
    const s = Math.sin(degrees * Math.PI / 180);
    const t = 1 - c;
    return [x * x * t + c, y * x * t + z * s, z * x * t - y * s, 0,
            x * y * t - z * s, y * y * t + c, z * y * t + x * s, 0,
            x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,
            0, 0, 0, 1];
  }

  // glTranslatef(0, 0, -(transZ + 50)), then glRotatef about x, y and z.
  function modelView(rotX, rotY) {
    let view = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -(TRANS_Z + EYE_DISTANCE), 1];
    view = multiply(view, rotation(rotX, 1, 0, 0));
    return multiply(view, rotation(rotY, 0, 1, 0));
  }

  // Points row by row from the bottom, as the bitmaps store them: x, y and
  // the unscaled height (the mask pixel's mean brightness), and the
  // picture's colour as four bytes.
  function gridBuffers(picture, mask) {
    const positions = new Float32Array(GRID * GRID * 3);
    const colours = new Uint8Array(GRID * GRID * 4);
    for (let row = 0; row < GRID; row++) {
      for (let column = 0; column < GRID; column++) {
        const point = row * GRID + column;
        const at = PIXELS_AT + point * 3;
        positions[point * 3] = column / 255 * SPAN - SPAN / 2;
        positions[point * 3 + 1] = row / 255 * SPAN - SPAN / 2;
        positions[point * 3 + 2] = (mask[at] / 255 + mask[at + 1] / 255 + mask[at + 2] / 255) / 3;
        // The program's colour as the GL emulation turns it into a byte.
        for (let channel = 0; channel < 3; channel++) {
          colours[point * 4 + channel] = Math.fround(picture[at + 2 - channel] / 255) * 255;
        }
        colours[point * 4 + 3] = 255;
      }
    }
    // Each cell as two triangles, corners (c, r) (c+1, r) (c+1, r+1) and
    // (c, r) (c+1, r+1) (c, r+1), row by row.
    const indices = new Uint16Array((GRID - 1) * (GRID - 1) * 6);
    let i = 0;
    for (let r = 0; r < GRID - 1; r++) {
      for (let c = 0; c < GRID - 1; c++) {
        const corner = r * GRID + c;
        indices.set([corner, corner + 1, corner + GRID + 1, corner, corner + GRID + 1, corner + GRID], i);
        i += 6;
      }
    }
    return {positions: positions, colours: colours, indices: indices};
  }

  // A left drag turns the view as the program's does: down about x, right
  // about y, by DEGREES_PER_PIXEL; one redraw per animation frame, however
  // many moves came before it.
  function followDrag(canvas, view, redraw) {
    let last = null;
    let pending = false;
    function turned(angle, by) {
      const sum = angle + by;
      return sum > ANGLE_LIMIT || sum < -ANGLE_LIMIT ? 0 : sum;
    }
    canvas.addEventListener('mousedown', function (event) {
      if (event.button === 0) last = {x: event.clientX, y: event.clientY};
    });
    window.addEventListener('mouseup', function () { last = null; });
    canvas.addEventListener('mousemove', function (event) {
      if (!last) return;
      view.rotX = turned(view.rotX, (event.clientY - last.y) * DEGREES_PER_PIXEL);
      view.rotY = turned(view.rotY, (event.clientX - last.x) * DEGREES_PER_PIXEL);
      last = {x: event.clientX, y: event.clientY};
      if (pending) return;
      pending = true;
      requestAnimationFrame(function () {
        pending = false;
        redraw();
      });
    });
  }

  // Once the first frame has been shown: WARM_UP_FRAMES, then TIMED_FRAMES
  // of `timedFrame` (which returns its ms), and their median into #result.
  function timeFrames(timedFrame) {
    requestAnimationFrame(function () {
      setTimeout(function () {
        for (let i = 0; i < WARM_UP_FRAMES; i++) timedFrame();
        const times = [];
        for (let j = 0; j < TIMED_FRAMES; j++) times.push(timedFrame());
        times.sort(function (a, b) { return a - b; });
        const result = document.getElementById('result');
        result.textContent = 'frame: ' + ((times[TIMED_FRAMES / 2 - 1] + times[TIMED_FRAMES / 2]) / 2).toFixed(3) + ' ms\n';
        result.dataset.done = 'yes';
      }, 0);
    });
  }

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    return shader;
  }

  // The context and its program are made while the bitmaps arrive.
  function prepare() {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl', {depth: true, stencil: false, antialias: false, alpha: false});
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
    gl.bindAttribLocation(program, 0, 'a_position');
    gl.bindAttribLocation(program, 1, 'a_color');
    gl.linkProgram(program);
    gl.useProgram(program);
    return {canvas: canvas, gl: gl, program: program};
  }

  function start(prepared, picture, mask) {
    const canvas = prepared.canvas;
    const gl = prepared.gl;
    const program = prepared.program;
    const grid = gridBuffers(picture, mask);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, grid.positions, gl.STATIC_DRAW);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 0, 0);
    gl.enableVertexAttribArray(0);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, grid.colours, gl.STATIC_DRAW);
    gl.vertexAttribPointer(1, 4, gl.UNSIGNED_BYTE, true, 0, 0);
    gl.enableVertexAttribArray(1);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, grid.indices, gl.STATIC_DRAW);

    gl.enable(gl.DEPTH_TEST);
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.uniformMatrix4fv(gl.getUniformLocation(program, 'u_projection'), false,
                        perspective(FIELD_OF_VIEW, canvas.width / canvas.height, NEAR, FAR));
    const modelViewAt = gl.getUniformLocation(program, 'u_modelView');
    const reliefAt = gl.getUniformLocation(program, 'u_relief');
    const pixel = new Uint8Array(4);

    function draw(rotX, rotY, relief) {
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      gl.uniformMatrix4fv(modelViewAt, false, modelView(rotX, rotY));
      gl.uniform1f(reliefAt, relief);
      gl.drawElements(gl.TRIANGLES, grid.indices.length, gl.UNSIGNED_SHORT, 0);
    }

    function timedFrame() {
      const begin = performance.now();
      draw(30, 30, 4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);  // waits for the drawing
      return performance.now() - begin;
    }

    const view = {rotX: 0, rotY: 0, relief: 0};
    draw(view.rotX, view.rotY, view.relief);
    timeFrames(timedFrame);
    followDrag(canvas, view, function () { draw(view.rotX, view.rotY, view.relief); });
  }

  const files = Promise.all(['island.bmp', 'island_mask.bmp'].map(function (name) {
    return fetch(name).then(function (response) { return response.arrayBuffer(); });
  })).then(function (bytes) { return bytes.map(function (each) { return new Uint8Array(each); }); });
  if ('parts' in document.currentScript.dataset) {
    window.floorParts = {
      pair: files, gridBuffers: gridBuffers, followDrag: followDrag, timeFrames: timeFrames,
      camera: {fieldOfView: FIELD_OF_VIEW, near: NEAR, far: FAR, distance: TRANS_Z + EYE_DISTANCE},
    };
    return;
  }
  const prepared = prepare();
  files.then(function (pair) {
    start(prepared, pair[0], pair[1]);
  });
})();
