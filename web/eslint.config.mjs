// The page's JS package's one linter, run by `make lint`: ESLint's
// recommended rules everywhere, and the package's dialect (no var; const
// where a name is never reassigned) on every file it has been written in.
import js from '@eslint/js';
import globals from 'globals';

// A library emscripten links into the program holds `{{{ ... }}}` macros
// that emscripten expands; each is read as a value of the same length, so
// that every line and column reported is the file's own.
const emscriptenMacros = {
  preprocess: (text) => [
    text.replace(/\{\{\{[\s\S]*?\}\}\}/g, (macro) => `(0/*${macro.slice(4, -4).replace(/[^\n]/g, ' ')}*/)`),
  ],
  postprocess: (messages) => messages.flat(),
  supportsAutofix: false,
};

// The names a library linked into the program sees: emscripten's library
// record and runtime, the toolkit's and GL emulation's objects, the C
// functions the libraries call (`_name`), and each library's own `$name`
// records, which the libraries here share.
const emscriptenLibrary = Object.fromEntries([
  'mergeInto', 'LibraryManager', 'Module', 'Browser', 'GLUT', 'GL', 'GLctx', 'HEAPU8',
  '__ATEXIT__', 'handleException', 'runtimeKeepalivePush', 'runtimeKeepalivePop', 'UTF8ToString',
  '_DrawKeptCorners', '_StartKeptFrame', 'desktopGlut', 'touchInput', 'webGl',
].map((name) => [name, 'readonly']).concat(
  // Wrapped by desktop_glut.js before the program starts.
  ['_exit', '_glutInit', '_glutMainLoop', '_glutCreateWindow'].map((name) => [name, 'writable'])));

export default [
  {ignores: ['node_modules/']},
  js.configs.recommended,
  // A rest pattern that leaves fields out names them without using them.
  {rules: {'no-unused-vars': ['error', {ignoreRestSiblings: true}]}},
  {
    // Node's modules: the tests, the tools and the benchmark, whose
    // functions handed to a browser run in the page.
    files: ['**/*.mjs'],
    languageOptions: {ecmaVersion: 2022, sourceType: 'module', globals: {...globals.node, ...globals.browser}},
  },
  {
    // The browser's classic scripts: the page's and those the tests and
    // the benchmark put into a page.
    files: ['**/*.js'],
    languageOptions: {ecmaVersion: 2022, sourceType: 'script', globals: globals.browser},
  },
  // The program's module factory, which the page's script is loaded after.
  {files: ['page/page.js'], languageOptions: {globals: {createViewerModule: 'readonly'}}},
  {files: ['page/service_worker.js'], languageOptions: {globals: globals.serviceworker}},
  {files: ['toolkit/*.js'], processor: emscriptenMacros, languageOptions: {globals: emscriptenLibrary}},
  {
    // One dialect throughout: let and const, never var.
    files: ['**/*.js', '**/*.mjs'],
    rules: {'no-var': 'error', 'prefer-const': 'error'},
  },
];
