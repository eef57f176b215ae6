// Run by the web build on the scripts the page loads (the program's, once
// linked, and the page's own): gives every local name the shortest name
// free in its scope, and drops the comments and the layout, as a minifier
// does. Property names, strings and the names at a script's top level
// stay, so the scripts and the page meet as before; the program's script
// loses about a sixth of its compressed bytes, the page's own half.
// emscripten leaves those names whole unless its Closure step runs, which
// Debian's lacks. The parser and the renamer are the terser that Debian's
// emscripten carries (its module exports neither the parser nor a
// minifier, so the parser is taken from its source).
//
//   node shorten_names.mjs EMSCRIPTEN_ROOT SCRIPT...
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [emscripten, ...scripts] = process.argv.slice(2);
const terser = {};
new Function('exports', readFileSync(join(emscripten, 'third_party', 'terser', 'terser.js'), 'utf8') +
             '\nexports.parse = parse;')(terser);

for (const script of scripts) {
  const tree = terser.parse(readFileSync(script, 'utf8'), {filename: script});
  tree.figure_out_scope({});
  // The new names drawn from the script's most frequent characters, which
  // compress best.
  tree.compute_char_frequency({});
  tree.mangle_names({});
  const shortened = tree.print_to_string({beautify: false});
  // What is written must read back as a script.
  terser.parse(shortened, {filename: script});
  writeFileSync(script, shortened);
}
