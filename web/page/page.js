// The page around the program: it gathers a pair of bitmaps (two file
// inputs, a drop, the bundled island, or ?image=URL&mask=URL from this
// site), writes them under their own names into a fresh instance of the
// program and calls its main with those names, as a person types them on
// the desktop. #console shows exactly what the program prints.
(() => {
  'use strict';

  const SAMPLE = {image: 'island.bmp', mask: 'island_mask.bmp'};
  const MESSAGES = {
    idle: 'Choisissez une image et un masque.',
    loading: 'Chargement…',
    running: 'Visualiseur ouvert : tournez le relief à la souris, [+] et [-] changent le relief, q le termine.',
    ended: 'Le visualiseur est terminé. Choisissez une nouvelle paire d\'images.',
    noWebGL: 'Ce navigateur n\'offre pas WebGL : le visualiseur ne peut pas s\'ouvrir.',
    foreign: 'Seuls les fichiers de ce site peuvent être ouverts par leur adresse.',
    unavailable: 'Le programme n\'a pas pu être chargé.',
    awaiting: 'Image reçue : déposez maintenant le masque.',
    tooMany: ' fichiers déposés : déposez-en deux, l\'image puis le masque.',
    unreachable: 'Le réseau ne répond pas, et ce fichier n\'a pas été gardé pour une visite sans réseau.',
  };
  // Each file of a pair in a folder of its own in the program's file system.
  const FOLDERS = {image: '/image', mask: '/masque'};

  const consoleView = document.getElementById('console');
  const statusView = document.getElementById('status');
  const imageInput = document.getElementById('image');
  const maskInput = document.getElementById('mask');
  const pageTitle = document.title;
  let viewer = null;     // the running program, until it ends
  let pending = {image: null, mask: null};
  let choices = 0;       // pairs completed, the last one to run
  let runs = 0;
  // The program's code, fetched and compiled once, from the moment the page
  // starts, while the rest of the page and the bitmaps arrive. A server that
  // does not call it application/wasm gets it compiled from its bytes.
  const compileViewer = () => fetch('ORVANE2.wasm').then((response) => {
    if (!response.ok) throw new Error('ORVANE2.wasm: ' + response.status);
    return response.arrayBuffer();
  }).then(WebAssembly.compile);
  const compiledViewer = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('ORVANE2.wasm')).catch(compileViewer) : compileViewer();
  compiledViewer.catch(() => {});  // reported by the run that needs it
  // The WebGL attributes the program's window asks for (RGBA, double-
  // buffered, a depth buffer, as the toolkit turns them into WebGL's): the
  // first run draws in a context the page made early with them.
  const VIEWER_CONTEXT = {antialias: false, alpha: false, depth: true, stencil: false};
  let webGL = true;            // false once the browser could not make that context
  let preparedCanvas = null;   // the next run's canvas, its context made

  function setState(state, ...notes) {
    statusView.dataset.state = state;
    statusView.textContent = [state, ...notes].map((name) => MESSAGES[name]).join(' ');
  }

  // A file of the pair: its name as the program is given it, and its bytes,
  // or null when there is none to read (the program then says so itself):
  // a folder, or a file deleted or moved since it was chosen.
  function readLocalFile(file) {
    return file.arrayBuffer().then((buffer) => ({name: file.name, bytes: new Uint8Array(buffer)}),
                                   () => ({name: file.name, bytes: null}));
  }

  // Three files or more in one drop: none is taken.
  function refuseDrop(count) {
    statusView.dataset.state = 'refused';
    statusView.textContent = count + MESSAGES.tooMany;
  }

  // A file of this site named in the page's address (?image=NAME): a path
  // as the desktop program takes one, each of its parts a file's name,
  // encoded whole (spaces, '%', '#', '?', '\\' and line ends included), so
  // that the page reads the very file the program would open in the
  // site's folder. `.`, `..`, an empty name or a folder is a file the page
  // cannot read. An address with a scheme (http://…) is taken as it is.
  // Returns the address and the name the program is given, or no address.
  const ADDRESS_WITH_SCHEME = /^[a-z][a-z\d+.-]*:\/\//i;
  function siteAddress(value) {
    if (ADDRESS_WITH_SCHEME.test(value)) {
      try {
        const url = new URL(value);
        const last = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
        let name = last;
        try {
          name = decodeURIComponent(last);
        } catch {
          // kept as it is written
        }
        return {url: name && !name.includes('/') ? url : null, name: name || value};
      } catch {
        // No address at all: a file that does not exist.
        return {url: null, name: value.split(/[?#]/)[0].split('/').pop()};
      }
    }
    const parts = value.split('/');
    const name = parts[parts.length - 1];
    if (name === '' || name === '.' || name === '..') return {url: null, name: value};
    return {url: new URL(parts.map(encodeURIComponent).join('/'), location.href), name};
  }

  // Only this site's own files are fetched; any other address is refused
  // without a request, and so is a redirect, which could lead to another
  // site (where it leads is known only by following it). A file the
  // network could not bring (offline, one the page's worker does not keep)
  // is marked unreachable.
  function readSiteFile(value) {
    const {url, name} = siteAddress(value);
    if (!url) return Promise.resolve({name, bytes: null});
    if (url.origin !== location.origin) return Promise.resolve({name, bytes: null, foreign: true});
    return fetch(url.href, {credentials: 'same-origin', redirect: 'manual'}).then((response) => {
      if (response.type === 'opaqueredirect') return {name, bytes: null, foreign: true};
      if (!response.ok) return {name, bytes: null};
      return response.arrayBuffer().then((buffer) => ({name, bytes: new Uint8Array(buffer)}));
    }).catch(() => ({name, bytes: null, unreachable: true}));
  }

  // Ends a viewer still open, as q does; the program then lets go of its GL
  // context and of every listener it added, and nothing here keeps it.
  function endViewer() {
    if (viewer && viewer.endViewer) viewer.endViewer();
    viewer = null;
  }

  // A new canvas for every run: each instance of the program makes its own
  // GL context on it.
  function freshCanvas() {
    const old = document.getElementById('canvas');
    const canvas = old.cloneNode(false);
    old.parentNode.replaceChild(canvas, old);
    return canvas;
  }

  // Writes a file of the pair into its folder under the name given, and
  // returns its node; a file that could not be read or written is left out,
  // and the program then says it cannot find it.
  function place(fs, file, folder) {
    fs.mkdir(folder);
    if (!file.bytes) return null;
    const path = folder + '/' + file.name;
    try {
      fs.writeFile(path, file.bytes);
      return fs.lookupPath(path).node;
    } catch (error) {
      console.warn('cannot write ' + path + ': ' + error);
      return null;
    }
  }

  // The program is given the two names as they were chosen, and opens the
  // picture first: it starts in the picture's folder and is moved to the
  // mask's the moment it opens the picture. So two files of the same name
  // stay apart, and neither ever stands in for the other.
  function placePair(module, image, mask) {
    const fs = module.FS;
    const picture = place(fs, image, FOLDERS.image);
    place(fs, mask, FOLDERS.mask);
    fs.chdir(FOLDERS.image);
    if (picture) {
      const fileOps = picture.stream_ops;
      picture.stream_ops = {...fileOps, open(stream) {
        if (fileOps.open) fileOps.open(stream);
        fs.chdir(FOLDERS.mask);
      }};
    }
    return [image.name, mask.name];
  }

  // Makes the program's instance from the code compiled once; `failed` is
  // told when it cannot be made.
  function instantiateWith(failed) {
    return (imports, receiveInstance) => {
      compiledViewer
        .then((compiled) => WebAssembly.instantiate(compiled, imports)
          .then((instance) => receiveInstance(instance, compiled)))
        .catch((error) => {
          console.warn(error);
          failed();
        });
      return {};
    };
  }

  function runPair(image, mask) {
    endViewer();
    if (!webGL) return;  // the page says so already
    const run = ++runs;
    const current = () => run === runs;
    const unavailable = () => {
      if (current()) setState('idle', 'unavailable');
    };
    consoleView.textContent = '';
    document.title = pageTitle;
    setState('loading');
    // Whatever was shown of the pair before is left behind from here on.
    tellConversion('pairstart', {run});
    const notes = ['foreign', 'unreachable'].filter((note) => image[note] || mask[note]);
    let ended = false;
    const canvas = preparedCanvas || freshCanvas();
    preparedCanvas = null;
    createViewerModule({
      canvas,
      noInitialRun: true,
      instantiateWasm: instantiateWith(unavailable),
      print: (line) => {
        consoleView.textContent += line + '\n';
      },
      printErr: (line) => console.warn(line),
      onExit: () => {
        ended = true;
        if (!current()) return;
        viewer = null;
        // A lost context leaves its canvas white: an empty one takes its place.
        freshCanvas();
        document.title = pageTitle;
        setState('ended', ...notes);
      },
    }).then((module) => {
      if (!current()) return;
      const names = placePair(module, image, mask);
      viewer = module;
      module.callMain(names);
      tellConversion('pairrun', {run, image, mask, refused: ended, rerun: runPair});
      if (!ended) {
        setState('running', ...notes);
        canvas.focus({preventScroll: true});
      }
    }, (error) => {
      console.warn(error);
      unavailable();
    });
  }

  // The conversion of a refused pair (convert_pair.js) is no part of the
  // first frame: its script is fetched once the first load is over, or at
  // once for a refused run. The runs' events reach it in their order once
  // it has run; the run on screen when it is asked for begins for it then.
  let conversion = null;   // the script's arrival, once asked for
  let latestStart = null;  // the run on screen, for a script that arrives later
  function loadConversion() {
    if (conversion) return;
    const start = latestStart;
    conversion = new Promise((arrived, failed) => {
      const script = document.createElement('script');
      script.src = 'convert_pair.js';
      script.addEventListener('load', arrived);
      script.addEventListener('error', () => {
        script.remove();
        failed(new Error('convert_pair.js did not load'));
      });
      document.body.appendChild(script);
    }).then(() => {
      if (start) start();
    });
    // Asked for again by the next refused run.
    conversion.catch((error) => {
      console.warn(error);
      conversion = null;
    });
  }

  function tellConversion(type, detail) {
    const event = () => document.dispatchEvent(new CustomEvent(type, {detail}));
    if (type === 'pairstart') latestStart = event;
    if (type === 'pairrun' && detail.refused) loadConversion();
    if (conversion) conversion.then(event, () => {});
  }

  // A new pair begins: whatever half of an earlier one waits is dropped.
  function newPair() {
    pending = {image: null, mask: null};
  }

  // The last pair completed runs, even when an earlier one is read later.
  function choose(slot, filePromise) {
    pending[slot] = filePromise;
    if (pending.image && pending.mask) {
      const pair = [pending.image, pending.mask];
      const choice = ++choices;
      newPair();
      Promise.all(pair).then(([image, mask]) => {
        if (choice === choices) runPair(image, mask);
      });
    }
  }

  // Both files of a pair at once.
  function choosePair(image, mask) {
    newPair();
    choose('image', image);
    choose('mask', mask);
  }

  // The first canvas's WebGL context, made while the bitmaps and the
  // program's code arrive (the browser's first context is slow to make):
  // it tells whether there is WebGL at all.
  function prepareFirstCanvas() {
    const canvas = document.getElementById('canvas');
    if (canvas.getContext('webgl', VIEWER_CONTEXT)) {
      preparedCanvas = canvas;
    } else {
      webGL = false;
      setState('idle', 'noWebGL');
    }
  }

  function start() {
    // The two inputs run the program whenever one changes and both hold a
    // file: a new picture for the same mask is one choice.
    const fromInputs = () => {
      if (imageInput.files.length && maskInput.files.length) {
        choosePair(readLocalFile(imageInput.files[0]), readLocalFile(maskInput.files[0]));
      }
    };
    imageInput.addEventListener('change', fromInputs);
    maskInput.addEventListener('change', fromInputs);
    document.getElementById('sample').addEventListener('click', () => {
      choosePair(readSiteFile(SAMPLE.image), readSiteFile(SAMPLE.mask));
    });

    // A drop of two files is the picture then the mask; a single file fills
    // whichever of the two is still missing; more than two are refused.
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => {
      document.body.classList.remove('dragging');
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      const files = event.dataTransfer ? [...event.dataTransfer.files] : [];
      if (files.length > 2) {
        newPair();
        refuseDrop(files.length);
      } else if (files.length === 2) {
        choosePair(readLocalFile(files[0]), readLocalFile(files[1]));
      } else if (files.length === 1 && pending.image) {
        choose('mask', readLocalFile(files[0]));
      } else if (files.length === 1) {
        choose('image', readLocalFile(files[0]));
        setState('awaiting');
      }
    });

    if (queryPair) choosePair(queryPair.image, queryPair.mask);
  }

  // Before the page is first shown, which would make the browser's first
  // WebGL context slower still: the pair named in the address is asked for,
  // then the first canvas's context is made while it arrives.
  const query = new URLSearchParams(location.search);
  const queryPair = query.has('image') && query.has('mask')
    ? {image: readSiteFile(query.get('image')), mask: readSiteFile(query.get('mask'))} : null;
  prepareFirstCanvas();

  // The program's script comes after this one.
  window.addEventListener('DOMContentLoaded', start);

  // What the first load does not need waits until it is over (the page,
  // the program's code, the pair in the address, a frame drawn): the tab's
  // icon, the links to the manifest (chromium's compositor keeps busy for
  // about a second after it sees one) and to the home screen's icon (Firefox
  // fetches it, 33 KB, as soon as it sees the link), the conversion's
  // script, and the worker that keeps the page for use without the
  // network, so that it takes what the browser has just loaded instead of
  // competing with it.
  const loaded = new Promise((done) => window.addEventListener('load', done));
  Promise.allSettled([loaded, compiledViewer, ...(queryPair ? Object.values(queryPair) : [])])
    .then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))))
    .then(() => {
      document.querySelector('link[rel="icon"]').href = 'icon-32.png';
      for (const [rel, href] of [['manifest', 'manifest.webmanifest'], ['apple-touch-icon', 'icon-192.png']]) {
        const link = document.createElement('link');
        link.rel = rel;
        link.href = href;
        document.head.appendChild(link);
      }
      loadConversion();
      if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('service_worker.js').catch((error) => console.warn('no offline copy: ' + error));
      }
    });
})();
