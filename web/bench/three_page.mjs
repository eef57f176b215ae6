// The three.js page of make bench-web: the floor's grid (the same points,
// colours and triangles, from floor.js's parts) as a three.js page draws
// it, a Mesh of an indexed BufferGeometry with vertex colours and a
// two-sided MeshBasicMaterial, seen by a PerspectiveCamera with the
// program's numbers. The mesh is placed as the program's camera places
// the grid: moved away, turned about x then y, its heights scaled by the
// relief. It draws the first frame flat, then times the benchmark's view
// as the floor does, and turns on a left drag as the floor does.
//
// three.js comes from the web package's node_modules, as the package
// builds it (three.module.js and three.core.js beside this file).
import {BufferAttribute, BufferGeometry, DoubleSide, LinearSRGBColorSpace, Mesh, MeshBasicMaterial, PerspectiveCamera,
  Scene, WebGLRenderer} from './three.module.js';

const parts = window.floorParts;
const canvas = document.getElementById('canvas');
const renderer = new WebGLRenderer({canvas, antialias: false, alpha: false, depth: true, stencil: false});
// The colours as the bitmap's bytes, as the floor draws them, not turned
// from linear to sRGB.
renderer.outputColorSpace = LinearSRGBColorSpace;
const camera = new PerspectiveCamera(parts.camera.fieldOfView, canvas.width / canvas.height, parts.camera.near,
                                     parts.camera.far);
const scene = new Scene();

const [picture, mask] = await parts.pair;
const grid = parts.gridBuffers(picture, mask);
const geometry = new BufferGeometry();
geometry.setAttribute('position', new BufferAttribute(grid.positions, 3));
geometry.setAttribute('color', new BufferAttribute(grid.colours, 4, true));
// 32-bit indices, as three.js itself picks for this many points: its
// WebGL 2 context restarts a primitive at the 16-bit index 65535, the
// grid's last point.
geometry.setIndex(new BufferAttribute(Uint32Array.from(grid.indices), 1));
// Both faces, as the program draws them: turned over, the grid shows its
// underside, which three.js would otherwise cull.
const mesh = new Mesh(geometry, new MeshBasicMaterial({vertexColors: true, side: DoubleSide}));
mesh.position.z = -parts.camera.distance;
scene.add(mesh);

const radians = (degrees) => degrees * Math.PI / 180;
function draw(rotX, rotY, relief) {
  mesh.rotation.set(radians(rotX), radians(rotY), 0);  // about x, then y, as glRotatef in that order
  mesh.scale.z = relief;
  renderer.render(scene, camera);
}

const gl = renderer.getContext();
const pixel = new Uint8Array(4);
const view = {rotX: 0, rotY: 0, relief: 0};
draw(view.rotX, view.rotY, view.relief);
parts.timeFrames(() => {
  const begin = performance.now();
  draw(30, 30, 4);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);  // waits for the drawing
  return performance.now() - begin;
});
parts.followDrag(canvas, view, () => draw(view.rotX, view.rotY, view.relief));
