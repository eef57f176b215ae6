// Put first in the page by the tests, in an engine driven over W3C WebDriver,
// which reports no page events: keeps what puppeteer reports through
// page.on() in the other engines, uncaught errors, unhandled rejections,
// console errors and any request to another origin, for the harness to read
// with takeProblems(). A request that fails leaves no resource timing entry,
// so the page's own fetches and XMLHttpRequests are seen as they are made.
(function() {
  const problems = [];
  const reported = {};
  function request(address) {
    const url = new URL(address, location.href);
    if (url.protocol !== 'data:' && url.protocol !== 'blob:' && url.origin !== location.origin &&
        !reported[url.href]) {
      reported[url.href] = true;
      problems.push('request to ' + url.href);
    }
  }
  const fetchFile = window.fetch;
  window.fetch = function(resource) {
    request(resource instanceof Request ? resource.url : String(resource));
    return fetchFile.apply(this, arguments);
  };
  const openRequest = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function(method, address) {
    request(String(address));
    return openRequest.apply(this, arguments);
  };
  window.addEventListener('error', function(event) {
    // A resource that failed to load raises a plain Event, no ErrorEvent;
    // puppeteer reports neither as an uncaught error.
    if (event instanceof ErrorEvent) problems.push('uncaught: ' + event.message);
  }, true);
  window.addEventListener('unhandledrejection', function(event) {
    const reason = event.reason;
    problems.push('uncaught: ' + (reason && reason.message !== undefined ? reason.message : String(reason)));
  });
  const consoleError = console.error;
  console.error = function() {
    problems.push('console error: ' + Array.prototype.map.call(arguments, String).join(' '));
    return consoleError.apply(console, arguments);
  };
  window.takeProblems = function() {
    performance.getEntriesByType('resource').forEach(function(entry) { request(entry.name); });
    return problems.splice(0);
  };
})();
