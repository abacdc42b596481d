// The page's loader, written into index.html by the build (package_page.py) behind the
// object mazePage, which names the build's files: the script, the program and the files
// of the page's file system (maps, stage table, fonts). All are fetched at once, side by
// side. Each has a gzip copy, fetched and unpacked here where the browser can
// (DecompressionStream), so a server that sends files as they are still sends few bytes;
// one that unpacks the copy itself on the way is fine too. The loading bar follows the
// bytes as they arrive. The script's own part (platform/sdl/web_page.js) takes the
// program (mazePage.program) and the files (mazePage.data) from here, and fetches the
// files the game needs only now and then (mazePage.later: CJK faces) through
// mazePage.fetchLater, the same way but not counted on the loading bar.
(function () {
  var page = mazePage;
  var unpack = typeof DecompressionStream === 'function';
  var download = (page.download = { loaded: 0, total: 0 });
  function sizeOf(file) {
    return unpack && file.gz ? file.gzSize : file.size;
  }
  download.total = [page.script, page.wasm].concat(page.files).reduce(function (n, f) {
    return n + sizeOf(f);
  }, 0);
  function report() {
    if (Module.setStatus) Module.setStatus('Downloading data... (' + download.loaded + '/' + download.total + ')');
  }
  function stop(err) {
    if (Module.setStatus) Module.setStatus('The game stopped: ' + err.message);
    throw err;
  }
  function fetchFile(file, quiet) {
    var packed = unpack && file.gz;
    var url = packed ? file.gz : file.url;
    return fetch(url).then(function (res) {
      if (!res.ok) throw new Error(url + ': ' + res.status + ' ' + res.statusText);
      var reader = res.body.getReader();
      var parts = [];
      var length = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) return;
          parts.push(step.value);
          length += step.value.length;
          if (quiet) return next();
          download.loaded += step.value.length;
          report();
          return next();
        });
      }
      return next().then(function () {
        var bytes = new Uint8Array(length);
        var at = 0;
        parts.forEach(function (p) {
          bytes.set(p, at);
          at += p.length;
        });
        if (!packed || bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
        var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
        return new Response(stream).arrayBuffer().then(function (b) {
          return new Uint8Array(b);
        });
      });
    });
  }
  // The promises are there at once; the fetches start once the loading screen has been
  // painted, so that it shows at once, or after a moment where the browser does not say
  // (or draws nothing: a tab at the back).
  var start;
  var started = new Promise(function (resolve) {
    start = resolve;
  });
  try {
    new PerformanceObserver(function (list) {
      if (list.getEntriesByName('first-contentful-paint').length) start();
    }).observe({ type: 'paint', buffered: true });
  } catch (e) {
    start();
  }
  setTimeout(start, 300);
  function later(file) {
    return started.then(function () {
      return fetchFile(file);
    });
  }
  page.program = later(page.wasm);
  page.data = Promise.all(page.files.map(function (f) {
    return later(f).then(function (bytes) {
      return { path: f.path, bytes: bytes };
    });
  }));
  // Resolves to { url: what was fetched, bytes: unpacked }.
  page.fetchLater = function (url) {
    return fetchFile({ url: url, gz: url + '.gz' }, true).then(function (bytes) {
      return { url: unpack ? url + '.gz' : url, bytes: bytes };
    });
  };
  page.program.catch(stop);
  page.data.catch(stop);
  report();
  later(page.script).then(function (bytes) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }, stop);
})();
