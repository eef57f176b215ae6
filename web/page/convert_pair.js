// Any picture the browser decodes, for a program that reads only 256 x 256
// 24-bit bitmaps. When the program refuses a pair whose two files the
// browser decodes as pictures (PNG, JPEG, GIF, WebP, a bitmap of another
// size, depth or header), #convert converts both as
//
//   convert FILE -auto-orient -resize 256x256! -type TrueColor out.bmp
//
// does: turned as its EXIF orientation says (the browser does so as it
// decodes), exactly 256 x 256, the aspect ignored, 24 bits, bottom-up,
// opaque; a picture already 256 x 256 keeps every pixel. A PNG of linear
// light (its gamma chunk) is written in sRGB, as ImageMagick writes it;
// other gammas and a colour profile change nothing. Transparency is
// dropped: each pixel keeps the colour stored under it, as ImageMagick's
// -type TrueColor does, and where resampled each colour counts as much as
// it is opaque. The program then runs on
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

  // ImageMagick's reciprocal, which stays finite: a colour weighted by no
  // opacity at all comes out black.
  function perceptibleReciprocal(x) {
    const sign = x < 0 ? -1 : 1;
    return sign * x >= EPSILON ? 1 / x : sign / EPSILON;
  }

  // One pass along one axis: `lines` lines of `from` pixels each become
  // lines of `to` pixels; pixel i of line l is at layout(l, i, count) times
  // `channels`. With four channels the fourth is the pixel's opacity (0 is
  // opaque), and each colour is weighted by how opaque its pixel is, as
  // ImageMagick resamples a picture with transparency.
  function resamplePass(source, from, to, lines, layout, filter, channels) {
    const factor = to / from;
    let scale = Math.max(1 / factor + EPSILON, 1);
    let support = scale * filter.support;
    if (support < 0.5) {
      support = 0.5;
      scale = 1;
    }
    scale = 1 / scale;
    const target = new Uint16Array(lines * to * channels);  // whole 16-bit steps, as clamped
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
        const at = layout(line, x, to) * channels;
        if (channels === 3) {
          for (let c = 0; c < 3; c++) {
            let sum = 0;
            for (let j = 0; j < weights.length; j++) {
              sum += weights[j] * source[layout(line, start + j, from) * 3 + c];
            }
            target[at + c] = clampToQuantum(sum);
          }
          continue;
        }
        const sums = [0, 0, 0];
        let opacity = 0;
        let gamma = 0;
        for (let j = 0; j < weights.length; j++) {
          const from4 = layout(line, start + j, from) * 4;
          const alpha = weights[j] * (QUANTUM - source[from4 + 3]) / QUANTUM;
          for (let c = 0; c < 3; c++) sums[c] += alpha * source[from4 + c];
          opacity += weights[j] * source[from4 + 3];
          gamma += alpha;
        }
        const reciprocal = perceptibleReciprocal(gamma);
        for (let c = 0; c < 3; c++) target[at + c] = clampToQuantum(reciprocal * sums[c]);
        target[at + 3] = clampToQuantum(opacity);
      }
    }
    return target;
  }

  // A picture's width x height samples (16-bit steps, top row first,
  // `channels` a pixel) at 256 x 256.
  function resize(samples, width, height, filter, channels) {
    if (width === SIDE && height === SIDE) return samples;
    // Along a row, then along a column of a picture `columns` wide.
    const across = (line, i, count) => line * count + i;
    const down = (columns) => (line, i) => i * columns + line;
    // Across first only for a picture taller than wide: the pass order that
    // ImageMagick takes for a square result.
    if (height > width) {
      const wide = resamplePass(samples, width, SIDE, height, across, filter, channels);
      return resamplePass(wide, height, SIDE, SIDE, down(SIDE), filter, channels);
    }
    const tall = resamplePass(samples, height, SIDE, width, down(width), filter, channels);
    return resamplePass(tall, width, SIDE, SIDE, across, filter, channels);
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

  // The body of a PNG's chunk of that type before its pixels, or null.
  function pngChunk(bytes, type) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let at = 8; at + 8 <= bytes.length; at += 12 + view.getUint32(at)) {
      const name = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      if (name === type) return bytes.subarray(at + 8, Math.min(at + 8 + view.getUint32(at), bytes.length));
      if (name === 'IDAT' || name === 'IEND') return null;
    }
    return null;
  }

  function hasPngChunk(bytes, type) {
    return pngChunk(bytes, type) !== null;
  }

  // Whether ImageMagick reads the file as linear light, which it writes
  // into the bitmap in sRGB: a PNG whose gamma chunk says more than 0.75
  // (1.0 is linear) and that has no sRGB chunk, which would override it.
  // Every other gamma is kept as it is stored.
  function linearLight(bytes) {
    if (String.fromCharCode(...bytes.subarray(1, 4)) !== 'PNG' || hasPngChunk(bytes, 'sRGB')) return false;
    const gamma = pngChunk(bytes, 'gAMA');
    return gamma !== null && gamma.length === 4 &&
           new DataView(gamma.buffer, gamma.byteOffset).getUint32(0) > 75000;  // gamma times 100,000
  }

  // A sample of linear light in sRGB, as ImageMagick writes one.
  function toSrgb(q) {
    return clampToQuantum(q <= 0.0031308 * QUANTUM ? 12.92 * q
                          : QUANTUM * (1.055 * Math.pow(q / QUANTUM, 1 / 2.4) - 0.055));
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

  // A decoded picture's RGBA bytes, top row first, each pixel's colour as
  // stored even where it is transparent: read back from a WebGL texture
  // (a 2D canvas keeps colours multiplied by their alpha, which loses
  // them). Null when WebGL cannot hold the picture.
  function storedPixels(bitmap) {
    const canvas = document.createElement('canvas');
    const gl = canvas.getContext('webgl', {premultipliedAlpha: false, antialias: false, depth: false});
    if (!gl) return null;
    try {
      if (bitmap.width > gl.getParameter(gl.MAX_TEXTURE_SIZE) || bitmap.height > gl.getParameter(gl.MAX_TEXTURE_SIZE)) {
        return null;
      }
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, gl.getParameter(gl.TEXTURE_BINDING_2D), 0);
      if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) return null;
      const rgba = new Uint8Array(bitmap.width * bitmap.height * 4);
      gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      return gl.getError() === gl.NO_ERROR ? rgba : null;
    } finally {
      // Let go at once: a browser keeps only a few contexts.
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    }
  }

  function canvasPixels(bitmap) {
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  }

  // The file's pixels as the browser decodes them, untouched by colour
  // management; null when it is no picture the browser knows.
  function decode(bytes) {
    if (!bytes || typeof createImageBitmap !== 'function') return Promise.resolve(null);
    return createImageBitmap(new Blob([bytes]), {colorSpaceConversion: 'none', premultiplyAlpha: 'none'})
      .then((bitmap) => {
        const rgba = storedPixels(bitmap) || canvasPixels(bitmap);
        const picture = {width: bitmap.width, height: bitmap.height, rgba};
        bitmap.close();
        return picture;
      }, () => null);
  }

  // A 256 x 256 24-bit uncompressed bitmap, bottom row first.
  function bitmapFile(samples, channels) {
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
        const sample = (row * SIDE + column) * channels;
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
    const rgba = picture.rgba;
    let transparent = false;
    for (let p = 0; p < count && !transparent; p++) transparent = rgba[p * 4 + 3] !== 255;
    // The opacity kept as a fourth channel only where there is some.
    const channels = transparent ? 4 : 3;
    // 16-bit steps in 2 bytes each: a 48-megapixel photo's 144 million
    // samples take 288 MB (1.2 GB as doubles, more than a phone gives a tab).
    const samples = new Uint16Array(count * channels);
    for (let p = 0; p < count; p++) {
      for (let c = 0; c < 3; c++) samples[p * channels + c] = rgba[p * 4 + c] * 257;
      if (transparent) samples[p * 4 + 3] = (255 - rgba[p * 4 + 3]) * 257;
    }
    const enlarging = (SIDE / picture.width) * (SIDE / picture.height) > 1;
    const filter = enlarging || paletteOrAlpha(file.bytes) ? MITCHELL : LANCZOS;
    const resized = resize(samples, picture.width, picture.height, filter, channels);
    // Resampled as stored, turned into sRGB as the bitmap is written.
    const written = linearLight(file.bytes) ? resized.map(toSrgb) : resized;
    return {name: convertedName(file.name, role), bytes: bitmapFile(written, channels)};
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
