// The web build's shortening of the scripts' local names: a script does
// what it did before, whatever names its scopes share.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {describe, it} from 'node:test';

import {shortenNames} from '../tools/shorten_names.mjs';

const EMSCRIPTEN = execFileSync('em-config', ['EMSCRIPTEN_ROOT'], {encoding: 'utf8'}).trim();

// Names shared between scopes in every way a binding is made: each inner
// one shadows an outer one that is used after it.
const TRAPS = `
var factory = (() => {
  'use strict';
  // A comment the shortened script drops.
  const name = 'outer name';
  const list = ['outer list'];
  let count = 10;
  function destructured(record) {
    const {name, size: count = 2} = record;
    const [first, ...list] = [name, count, 'c'];
    return [name, count, first, list.length];
  }
  function rested(first, ...name) { return [first, name.length]; }
  function defaulted(value = name, other = value + '!') { return [value, other]; }
  function caught() {
    try { throw new Error('inner'); } catch ({message: name}) { return name; }
  }
  const shorthand = (list) => ({list, name, count});
  const named = function count(n) { return n ? count(n - 1) + 1 : 0; };
  class Counter {
    constructor(count) { this.count = count; }
    get name() { return name + ' ' + this.count; }
  }
  for (let count = 0; count < 1; count++) list.push(count);
  return () => JSON.stringify([destructured({name: 'inner'}), rested(1, 2, 3), defaulted(), caught(),
                               shorthand(['inner list']), named(3), new Counter(7).name, list, count]);
})();
`;
const run = (text) => new Function(text + '\nreturn factory();')();

describe('the scripts\' shortened names', () => {
  it('leave a script doing what it did, scope by scope', () => {
    const shortened = shortenNames(EMSCRIPTEN, TRAPS);
    assert.equal(run(shortened), run(TRAPS));
    assert.ok(shortened.length < TRAPS.length, shortened);
    assert.doesNotMatch(shortened, /comment|destructured|shorthand/);
    // The script's own top level and the properties are what others see.
    assert.match(shortened, /^var factory=/);
    assert.match(shortened, /\.count=|get name\(\)/);
  });

  it('refuse a script they cannot read, rather than write a part of it', () => {
    assert.throws(() => shortenNames(EMSCRIPTEN, 'var a = (;'));
  });
});
