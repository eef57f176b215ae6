// node --test's reporter for one engine's run: every line starts with the
// engine's name, so three engines' runs read apart. A passed test is one
// line, a failed one its line and the error, a skipped one its line and
// why; the last line counts them, skipped tests apart from passed ones:
//
//   webkit: ok    the viewer on the canvas > opens with the window title, flat and face-on
//   webkit: skip  the viewer on the canvas > reads keys ... (needs layouts: ...)
//   webkit: 19 passed, 0 failed, 1 skipped
import {ENGINE} from './engines.mjs';

function errorText(error) {
  // The runner wraps what a test threw; the thrown error says what failed.
  const thrown = error && error.cause ? error.cause : error;
  // An error without a message (puppeteer's UnsupportedOperation) is named.
  const text = thrown && thrown.message !== undefined ? thrown.message || thrown.name : String(thrown);
  return text.split('\n').map((line) => `${ENGINE}:       ${line}`).join('\n') + '\n';
}

export default async function* engineLines(source) {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  const suites = [];
  for await (const event of source) {
    const data = event.data;
    switch (event.type) {
    case 'test:start':
      suites[data.nesting] = data.name;
      break;
    case 'test:pass':
    case 'test:fail': {
      const name = [...suites.slice(0, data.nesting), data.name].join(' > ');
      const isSuite = data.details.type === 'suite';
      // A suite fails on its own only when its hooks do; its tests say the rest.
      if (isSuite && (event.type === 'test:pass' || data.details.error.failureType === 'subtestsFailed')) break;
      if (data.skip !== undefined && data.skip !== false) {
        skipped++;
        yield `${ENGINE}: skip  ${name} (${data.skip === true ? 'skipped' : data.skip})\n`;
      } else if (event.type === 'test:pass') {
        passed++;
        yield `${ENGINE}: ok    ${name}\n`;
      } else {
        failed++;
        yield `${ENGINE}: FAIL  ${name}\n` + errorText(data.details.error);
      }
      break;
    }
    case 'test:stdout':
    case 'test:stderr':
      yield data.message.split('\n').filter(Boolean).map((line) => `${ENGINE}: | ${line}\n`).join('');
      break;
    default:
      break;
    }
  }
  yield `${ENGINE}: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}\n`;
}
