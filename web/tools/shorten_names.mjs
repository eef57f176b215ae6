// Run by the web build on the scripts the page loads (the program's, once
// linked, and the page's own): gives every local name the shortest name
// free in its scope, and drops the comments and the layout, as a minifier
// does. Property names, strings and the names at a script's top level
// stay, so the scripts and the page meet as before; the program's script
// loses about a sixth of its compressed bytes, the page's own half.
// emscripten leaves those names whole unless its Closure step runs, which
// Debian's lacks. The parser and the renamer are the terser that Debian's
// emscripten carries: its module exports the renamer but not the parser,
// so the parser is taken from its source. (Its converter from another
// parser's tree takes a destructured name for a use of an outer one, and
// would rename it as that.)
//
//   node shorten_names.mjs EMSCRIPTEN_ROOT SCRIPT...
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

// Read and compiled once for all the scripts of a run (300 KB of source).
const terserOf = new Map();
function loadTerser(emscripten) {
  if (!terserOf.has(emscripten)) {
    const terser = {};
    new Function('exports', readFileSync(join(emscripten, 'third_party', 'terser', 'terser.js'), 'utf8') +
                 '\nexports.parse = parse;')(terser);
    terserOf.set(emscripten, terser);
  }
  return terserOf.get(emscripten);
}

// The script's text shortened; throws on a script it cannot read.
export function shortenNames(emscripten, text, name = 'script') {
  const terser = loadTerser(emscripten);
  const tree = terser.parse(text, {filename: name});
  tree.figure_out_scope({});
  // The new names drawn from the script's most frequent characters, which
  // compress best.
  tree.compute_char_frequency({});
  tree.mangle_names({});
  const shortened = tree.print_to_string({beautify: false});
  // What is written must read back as a script.
  terser.parse(shortened, {filename: name});
  return shortened;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [emscripten, ...scripts] = process.argv.slice(2);
  if (!emscripten || !scripts.length) {
    console.error('usage: node web/tools/shorten_names.mjs EMSCRIPTEN_ROOT SCRIPT...');
    process.exit(1);
  }
  for (const script of scripts) writeFileSync(script, shortenNames(emscripten, readFileSync(script, 'utf8'), script));
}
