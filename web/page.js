// The page around the program: it gathers a pair of bitmaps (two file
// inputs, a drop, the bundled island, or ?image=URL&mask=URL from this
// site), writes them under their own names into a fresh instance of the
// program and calls its main with those names, as a person types them on
// the desktop. #console shows exactly what the program prints.
(function () {
  'use strict';

  var SAMPLE = {image: 'island.bmp', mask: 'island_mask.bmp'};
  var MESSAGES = {
    idle: 'Choisissez une image et un masque.',
    loading: 'Chargement…',
    running: 'Visualiseur ouvert : tournez le relief à la souris, [+] et [-] changent le relief, q le termine.',
    ended: 'Le visualiseur est terminé. Choisissez une nouvelle paire d\'images.',
    noWebGL: 'Ce navigateur n\'offre pas WebGL : le visualiseur ne peut pas s\'ouvrir.',
    foreign: 'Seuls les fichiers de ce site peuvent être ouverts par leur adresse.',
    unavailable: 'Le programme n\'a pas pu être chargé.',
  };

  var consoleView = document.getElementById('console');
  var statusView = document.getElementById('status');
  var imageInput = document.getElementById('image');
  var maskInput = document.getElementById('mask');
  var pageTitle = document.title;
  var viewer = null;     // the running program, until it ends
  var pending = {image: null, mask: null};
  var runs = 0;
  // The program's code, fetched and compiled once, from the moment the page
  // starts, while the rest of the page and the bitmaps arrive. A server that
  // does not call it application/wasm gets it compiled from its bytes.
  function compileViewer() {
    return fetch('ORVANE2.wasm').then(function (response) {
      if (!response.ok) throw new Error('ORVANE2.wasm: ' + response.status);
      return response.arrayBuffer();
    }).then(WebAssembly.compile);
  }
  var compiledViewer = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('ORVANE2.wasm')).catch(compileViewer) : compileViewer());
  compiledViewer.catch(function () {});  // reported by the run that needs it
  // The WebGL attributes the program's window asks for (RGBA, double-
  // buffered, a depth buffer, as the toolkit turns them into WebGL's): the
  // first run draws in a context the page made early with them.
  var VIEWER_CONTEXT = {antialias: false, alpha: false, depth: true, stencil: false};
  var webGL = true;            // false once the browser could not make that context
  var preparedCanvas = null;   // the next run's canvas, its context made

  function setState(state, note) {
    statusView.dataset.state = state;
    statusView.textContent = MESSAGES[state] + (note ? ' ' + MESSAGES[note] : '');
  }

  // A file of the pair: its name as the program is given it, and its bytes,
  // or null when there is none to read (the program then says so itself).
  function readLocalFile(file) {
    return file.arrayBuffer().then(function (buffer) {
      return {name: file.name, bytes: new Uint8Array(buffer)};
    });
  }

  // The last part of the address, decoded unless that would make it a path.
  function nameInUrl(url) {
    var segments = url.pathname.split('/');
    var raw = segments[segments.length - 1] || 'index';
    try {
      var name = decodeURIComponent(raw);
      return name.indexOf('/') < 0 && name !== '.' && name !== '..' ? name : raw;
    } catch (e) {
      return raw;
    }
  }

  // Only this site's own files are fetched; any other address is refused
  // without a request.
  function readSiteFile(address) {
    var url = new URL(address, location.href);
    var name = nameInUrl(url);
    if (url.origin !== location.origin) {
      return Promise.resolve({name: name, bytes: null, foreign: true});
    }
    return fetch(url.href, {credentials: 'same-origin'}).then(function (response) {
      if (!response.ok) return {name: name, bytes: null};
      return response.arrayBuffer().then(function (buffer) {
        return {name: name, bytes: new Uint8Array(buffer)};
      });
    }, function () {
      return {name: name, bytes: null};
    });
  }

  // Ends a viewer still open, as q does.
  function endViewer() {
    if (viewer && viewer.endViewer) viewer.endViewer();
    viewer = null;
  }

  // A new canvas for every run: each instance of the program makes its own
  // GL context and leaves the old one behind.
  function freshCanvas() {
    var old = document.getElementById('canvas');
    var canvas = old.cloneNode(false);
    old.parentNode.replaceChild(canvas, old);
    return canvas;
  }

  // Writes a file of the pair into the program's working folder, which
  // holds nothing else; a file that cannot be written is left out, and the
  // program then says it cannot find it.
  function place(module, file, folder) {
    var path = folder ? folder + '/' + file.name : file.name;
    if (!file.bytes) return path;
    try {
      if (folder) module.FS.mkdir(folder);
      module.FS.writeFile(path, file.bytes);
    } catch (e) {
      console.warn('cannot write ' + path + ': ' + e);
    }
    return path;
  }

  function runPair(image, mask) {
    endViewer();
    if (!webGL) return;  // the page says so already
    var run = ++runs;
    consoleView.textContent = '';
    document.title = pageTitle;
    setState('loading');
    var note = image.foreign || mask.foreign ? 'foreign' : '';
    var ended = false;
    var canvas = preparedCanvas || freshCanvas();
    preparedCanvas = null;
    createViewerModule({
      canvas: canvas,
      noInitialRun: true,
      instantiateWasm: function (imports, receiveInstance) {
        compiledViewer.then(function (compiled) {
          return WebAssembly.instantiate(compiled, imports).then(function (instance) {
            receiveInstance(instance, compiled);
          });
        }).catch(function (error) {
          console.warn(error);
          if (run === runs) setState('idle', 'unavailable');
        });
        return {};
      },
      print: function (line) {
        consoleView.textContent += line + '\n';
      },
      printErr: function (line) {
        console.warn(line);
      },
      onExit: function () {
        ended = true;
        if (run !== runs) return;
        viewer = null;
        document.title = pageTitle;
        setState('ended', note);
      },
    }).then(function (module) {
      if (run !== runs) return;
      module.FS.mkdir('/paire');
      module.FS.chdir('/paire');
      // The same name twice: each file in a folder of its own.
      var twins = image.bytes && mask.bytes && image.name === mask.name;
      var imagePath = place(module, image, twins ? 'image' : '');
      var maskPath = place(module, mask, twins ? 'masque' : '');
      viewer = module;
      module.callMain([imagePath, maskPath]);
      if (!ended) {
        setState('running', note);
        canvas.focus({preventScroll: true});
      }
    }, function (error) {
      console.warn(error);
      if (run === runs) setState('idle', 'unavailable');
    });
  }

  function choose(slot, filePromise) {
    pending[slot] = filePromise;
    if (pending.image && pending.mask) {
      var pair = [pending.image, pending.mask];
      pending = {image: null, mask: null};
      Promise.all(pair).then(function (files) {
        runPair(files[0], files[1]);
      });
    }
  }

  // The first canvas's WebGL context, made while the bitmaps and the
  // program's code arrive (the browser's first context is slow to make):
  // it tells whether there is WebGL at all.
  function prepareFirstCanvas() {
    var canvas = document.getElementById('canvas');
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
    function fromInputs() {
      if (imageInput.files.length && maskInput.files.length) {
        pending = {image: null, mask: null};
        choose('image', readLocalFile(imageInput.files[0]));
        choose('mask', readLocalFile(maskInput.files[0]));
      }
    }
    imageInput.addEventListener('change', fromInputs);
    maskInput.addEventListener('change', fromInputs);
    document.getElementById('sample').addEventListener('click', function () {
      pending = {image: null, mask: null};
      choose('image', readSiteFile(SAMPLE.image));
      choose('mask', readSiteFile(SAMPLE.mask));
    });

    // A drop of two files is the picture then the mask; a single file fills
    // whichever of the two is still missing.
    document.addEventListener('dragover', function (event) {
      event.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', function () {
      document.body.classList.remove('dragging');
    });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      document.body.classList.remove('dragging');
      var files = Array.prototype.slice.call(event.dataTransfer.files);
      if (files.length >= 2) {
        pending = {image: null, mask: null};
        choose('image', readLocalFile(files[0]));
        choose('mask', readLocalFile(files[1]));
      } else if (files.length === 1) {
        choose(pending.image ? 'mask' : 'image', readLocalFile(files[0]));
      }
    });

    if (queryPair) {
      choose('image', queryPair.image);
      choose('mask', queryPair.mask);
    }
  }

  // Before the page is first shown, which would make the browser's first
  // WebGL context slower still: the pair named in the address is asked for,
  // then the first canvas's context is made while it arrives.
  var query = new URLSearchParams(location.search);
  var queryPair = query.has('image') && query.has('mask')
    ? {image: readSiteFile(query.get('image')), mask: readSiteFile(query.get('mask'))} : null;
  prepareFirstCanvas();

  // The program's script comes after this one.
  window.addEventListener('DOMContentLoaded', start);
})();
