// Run by the web build after a program's link: every GL, GLU and toolkit
// function its objects call, other than the immediate mode that keeps the
// corners, must be in the GL layer's drawKeptFirst list, so that it draws
// what is kept before it runs. Prints the missing names and fails.
//
//   node check_drawing_calls.mjs NM WEB_GL_JS OBJECT_OR_ARCHIVE...
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';

const [nm, layer, ...objects] = process.argv.slice(2);
const KEEPING = new Set(['glBegin', 'glColor3f', 'glVertex3f', 'glEnd']);

const listed = /const drawKeptFirst = \[([^\]]*)\]/.exec(readFileSync(layer, 'utf8'));
if (!listed) {
  console.log(`${layer}: no drawKeptFirst list`);
  process.exit(1);
}
const kept = new Set([...listed[1].matchAll(/'([A-Za-z0-9_]+)'/g)].map((found) => found[1]));

const undefinedNames = execFileSync(nm, ['-u', ...objects], {encoding: 'utf8'})
  .split('\n')
  .map((line) => line.trim().replace(/^U\s+/, ''));
const called = new Set(undefinedNames.filter((name) => /^(gl|glu|glut)[A-Z]/.test(name)));
if (!called.size) {
  console.log(`${nm} -u found no GL call in ${objects.join(' ')}`);
  process.exit(1);
}
const missing = [...called].filter((name) => !KEEPING.has(name) && !kept.has(name)).sort();
if (missing.length) {
  console.log(`${layer}: called by the program but not in drawKeptFirst: ${missing.join(', ')}`);
  process.exit(1);
}
