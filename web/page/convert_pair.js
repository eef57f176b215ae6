// Any picture the browser decodes, for a program that reads only 256 x 256
// 24-bit bitmaps. When the program refuses a pair whose two files the
// browser decodes as pictures (PNG, JPEG, GIF, WebP, a bitmap of another
// size, depth or header), #convert converts both as
//
//   convert FILE -resize 256x256! -type TrueColor out.bmp
//
// does: exactly 256 x 256, the aspect ignored, 24 bits, bottom-up, opaque;
// a picture already 256 x 256 keeps every pixel. The program then runs on
// the converted pair, named as the originals with -image.bmp and
// -masque.bmp, below its verdict on the originals; #save-image and
// #save-mask download the two bitmaps for the desktop, one a click.
//
// The resampling is ImageMagick's: two passes of a separable filter in
// 16-bit steps, down first unless the picture is taller than wide;
// Lanczos (3 lobes) when shrinking, Mitchell when enlarging or for a
// picture that ImageMagick reads with a palette or transparency. A
// picture of more than 8 bits a channel is taken at the 8 bits the
// browser decodes.
(() => {
  'use strict';

  const SIDE = 256;             // pixels per side of the program's bitmaps
  const QUANTUM = 65535;        // the resampling's 16-bit steps
  const EPSILON = 1e-12;
  const BITMAP_HEADER = 54;     // file header and 40-byte info header, bytes

  const conversion = document.getElementById('conversion');
  const convertButton = document.getElementById('convert');
  const saveButtons = [document.getElementById('save-image'), document.getElementById('save-mask')];
  const consoleView = document.getElementById('console');
  let offered = null;   // the refused pair on screen and how to run the program again
  let converted = [];   // the converted pair, as {name, bytes}
  let converting = false;
  let latestRun = 0;    // the run on screen
  let convertedRun = 0; // the run on the converted pair, while on screen

  function sinc(x) {
    if (x === 0) return 1;
    const px = Math.PI * x;
    return Math.sin(px) / px;
  }

  const LANCZOS = {support: 3, weight: (x) => sinc(x) * sinc(x / 3)};
  // Mitchell-Netravali, B = C = 1/3.
  const MITCHELL = {support: 2, weight: (signed) => {
    const B = 1 / 3;
    const C = 1 / 3;
    const x = Math.abs(signed);
    if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    return 0;
  }};

  function clampToQuantum(value) {
    if (value <= 0) return 0;
    if (value >= QUANTUM) return QUANTUM;
    return Math.floor(value + 0.5);
  }

  // One pass along one axis: `lines` lines of `from` samples each become
  // lines of `to` samples; sample i of line l is at l * lineStep + i * step,
  // three channels each.
  function resamplePass(source, from, to, lines, layout, filter) {
    const factor = to / from;
    let scale = Math.max(1 / factor + EPSILON, 1);
    let support = scale * filter.support;
    if (support < 0.5) {
      support = 0.5;
      scale = 1;
    }
    scale = 1 / scale;
    const target = new Float64Array(lines * to * 3);
    for (let x = 0; x < to; x++) {
      const bisect = (x + 0.5) / factor + EPSILON;
      const start = Math.trunc(Math.max(bisect - support + 0.5, 0));
      const stop = Math.trunc(Math.min(bisect + support + 0.5, from));
      const weights = [];
      let density = 0;
      for (let n = start; n < stop; n++) {
        const weight = filter.weight(scale * (n - bisect + 0.5));
        weights.push(weight);
        density += weight;
      }
      if (density !== 0 && density !== 1) {
        for (let k = 0; k < weights.length; k++) weights[k] /= density;
      }
      for (let line = 0; line < lines; line++) {
        for (let c = 0; c < 3; c++) {
          let sum = 0;
          for (let j = 0; j < weights.length; j++) {
            sum += weights[j] * source[layout(line, start + j, from) + c];
          }
          target[layout(line, x, to) + c] = clampToQuantum(sum);
        }
      }
    }
    return target;
  }

  // A picture's width x height RGB samples (16-bit steps, top row first)
  // at 256 x 256.
  function resize(samples, width, height, filter) {
    if (width === SIDE && height === SIDE) return samples;
    // Along a row, then along a column of a picture `columns` wide.
    const across = (line, i, count) => (line * count + i) * 3;
    const down = (columns) => (line, i) => (i * columns + line) * 3;
    // Across first only for a picture taller than wide: the pass order that
    // ImageMagick takes for a square result.
    if (height > width) {
      const wide = resamplePass(samples, width, SIDE, height, across, filter);
      return resamplePass(wide, height, SIDE, SIDE, down(SIDE), filter);
    }
    const tall = resamplePass(samples, height, SIDE, width, down(width), filter);
    return resamplePass(tall, width, SIDE, SIDE, across, filter);
  }

  // Whether ImageMagick reads the file as a picture with a palette (GIF,
  // a bitmap of 8 bits or fewer, a palette or grey PNG of 8 bits or fewer,
  // a grey JPEG) or with transparency, which makes the enlarging filter
  // the one for shrinking too.
  function paletteOrAlpha(bytes) {
    const text = String.fromCharCode(...bytes.subarray(0, 32));
    if (text.slice(0, 3) === 'GIF') return true;
    if (text.slice(0, 2) === 'BM' && bytes.length > 29) return (bytes[28] | bytes[29] << 8) <= 8;
    if (text.slice(1, 4) === 'PNG' && bytes.length > 25) {
      const depth = bytes[24];
      const colourType = bytes[25];
      if (colourType === 3 || colourType === 4 || colourType === 6 || (colourType === 0 && depth <= 8)) return true;
      return hasPngChunk(bytes, 'tRNS');
    }
    if (bytes[0] === 0xFF && bytes[1] === 0xD8) return jpegComponents(bytes) === 1;
    if (text.slice(0, 4) === 'RIFF' && text.slice(8, 12) === 'WEBP') {
      const chunk = text.slice(12, 16);
      if (chunk === 'VP8X') return (bytes[20] & 0x10) !== 0;
      if (chunk === 'VP8L') return (bytes[24] & 0x10) !== 0;  // the alpha bit after width and height
    }
    return false;
  }

  function hasPngChunk(bytes, type) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let at = 8; at + 8 <= bytes.length; at += 12 + view.getUint32(at)) {
      const name = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      if (name === type) return true;
      if (name === 'IDAT' || name === 'IEND') return false;
    }
    return false;
  }

  // The colour components of a JPEG's frame, from its start-of-frame
  // marker; 0 when there is none.
  function jpegComponents(bytes) {
    let at = 2;
    while (at + 9 < bytes.length && bytes[at] === 0xFF) {
      const marker = bytes[at + 1];
      const length = bytes[at + 2] << 8 | bytes[at + 3];
      const frame = marker >= 0xC0 && marker <= 0xCF && marker !== 0xC4 && marker !== 0xC8 && marker !== 0xCC;
      if (frame) return bytes[at + 9];
      at += 2 + length;
    }
    return 0;
  }

  // The file's pixels as the browser decodes them, untouched by colour
  // management; null when it is no picture the browser knows.
  function decode(bytes) {
    if (!bytes || typeof createImageBitmap !== 'function') return Promise.resolve(null);
    return createImageBitmap(new Blob([bytes]), {colorSpaceConversion: 'none', premultiplyAlpha: 'none'})
      .then((bitmap) => {
        const canvas = document.createElement('canvas');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        const context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0);
        const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        bitmap.close();
        return {width: canvas.width, height: canvas.height, rgba: rgba};
      }, () => null);
  }

  // A 256 x 256 24-bit uncompressed bitmap, bottom row first.
  function bitmapFile(samples) {
    const rowBytes = SIDE * 3;
    const bytes = new Uint8Array(BITMAP_HEADER + rowBytes * SIDE);
    const view = new DataView(bytes.buffer);
    bytes[0] = 0x42;  // 'BM'
    bytes[1] = 0x4D;
    view.setUint32(2, bytes.length, true);
    view.setUint32(10, BITMAP_HEADER, true);
    view.setUint32(14, 40, true);
    view.setInt32(18, SIDE, true);
    view.setInt32(22, SIDE, true);  // positive: bottom-up
    view.setUint16(26, 1, true);    // planes
    view.setUint16(28, 24, true);   // bits per pixel
    view.setUint32(34, rowBytes * SIDE, true);
    for (let row = 0; row < SIDE; row++) {
      const at = BITMAP_HEADER + (SIDE - 1 - row) * rowBytes;
      for (let column = 0; column < SIDE; column++) {
        const sample = (row * SIDE + column) * 3;
        for (let c = 0; c < 3; c++) {
          const q = samples[sample + 2 - c];  // blue, green, red
          bytes[at + column * 3 + c] = (q + 128 - ((q + 128) >> 8)) >> 8;
        }
      }
    }
    return bytes;
  }

  // Each bitmap named with what it is, so that a picture and a mask of
  // the same name (a.png, a.jpg) stay two files on the disk.
  function convertedName(name, role) {
    const dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + '-' + role + '.bmp';
  }

  function convertFile(file, picture, role) {
    const count = picture.width * picture.height;
    const samples = new Float64Array(count * 3);
    for (let p = 0; p < count; p++) {
      for (let c = 0; c < 3; c++) samples[p * 3 + c] = picture.rgba[p * 4 + c] * 257;
    }
    const enlarging = (SIDE / picture.width) * (SIDE / picture.height) > 1;
    const filter = enlarging || paletteOrAlpha(file.bytes) ? MITCHELL : LANCZOS;
    return {name: convertedName(file.name, role),
            bytes: bitmapFile(resize(samples, picture.width, picture.height, filter))};
  }

  function show(convertShown, saveShown) {
    conversion.hidden = !convertShown && !saveShown;
    convertButton.hidden = !convertShown;
    for (const button of saveButtons) button.hidden = !saveShown;
  }

  // Every run begins by leaving the one before: its offer goes, and a
  // decoding of its files that ends later offers nothing.
  document.addEventListener('pairstart', (event) => {
    latestRun = event.detail.run;
    if (converting) {
      // The program's run on the pair just converted.
      converting = false;
      convertedRun = latestRun;
      return;
    }
    offered = null;
    converted = [];
    convertedRun = 0;
    show(false, false);
  });

  document.addEventListener('pairrun', (event) => {
    const run = event.detail;
    if (run.run === convertedRun) {
      show(false, true);
      return;
    }
    if (!run.refused) return;
    Promise.all([decode(run.image.bytes), decode(run.mask.bytes)]).then((pictures) => {
      if (!pictures[0] || !pictures[1] || run.run !== latestRun) return;
      offered = {image: run.image, mask: run.mask, pictures, rerun: run.rerun};
      show(true, false);
    });
  });

  convertButton.addEventListener('click', () => {
    if (!offered) return;
    const {image, mask, pictures, rerun} = offered;
    offered = null;
    converted = [convertFile(image, pictures[0], 'image'), convertFile(mask, pictures[1], 'masque')];
    const verdict = consoleView.textContent;
    converting = true;
    show(false, false);
    rerun(converted[0], converted[1]);
    // The verdict on the originals stays above the new run's.
    consoleView.textContent = verdict;
  });

  // One download for each click: a browser asks before letting a page
  // start a second one from the same click.
  saveButtons.forEach((button, which) => button.addEventListener('click', () => {
    const file = converted[which];
    if (!file) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([file.bytes], {type: 'image/bmp'}));
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }));
})();
