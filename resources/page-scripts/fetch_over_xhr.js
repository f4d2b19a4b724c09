// UTF-8. Run in a local page's own world at the creation of its documents. The browser's
// fetch() reaches no custom scheme, so a local page's fetch of its own files (tessfile:) is
// carried over XMLHttpRequest, which the program serves under the same site rule: what the
// page may read by XHR it may fetch, and what it may not fails as fetch fails. Every other
// URL goes to the browser's own fetch.
(function () {
  'use strict';
  var nativeFetch = window.fetch;
  if (typeof nativeFetch !== 'function')
    return;

  function urlOf(aInput) {
    if (aInput && typeof aInput === 'object' && typeof aInput.url === 'string')
      return aInput.url;
    return String(aInput);
  }

  function responseHeaders(aRequest) {
    var headers = new Headers();
    aRequest.getAllResponseHeaders().trim().split(/[\r\n]+/).forEach(function (aLine) {
      var colon = aLine.indexOf(':');
      if (colon > 0)
        headers.append(aLine.substring(0, colon).trim(), aLine.substring(colon + 1).trim());
    });
    return headers;
  }

  window.fetch = function (aInput, aInit) {
    var url;
    try {
      url = new URL(urlOf(aInput), document.baseURI).href;
    } catch (e) {
      return nativeFetch.apply(this, arguments);
    }
    if (!/^tessfile:/i.test(url))
      return nativeFetch.apply(this, arguments);
    var init = aInit || {};
    var method = String(init.method || (aInput && aInput.method) || 'GET').toUpperCase();
    return new Promise(function (aResolve, aReject) {
      var request = new XMLHttpRequest();
      request.open(method, url);
      request.responseType = 'arraybuffer';
      request.onload = function () {
        if (request.status < 200 || request.status > 599) {
          aReject(new TypeError('Failed to fetch'));
          return;
        }
        aResolve(new Response(method === 'HEAD' ? null : request.response, {
          status: request.status,
          statusText: request.statusText,
          headers: responseHeaders(request)
        }));
      };
      request.onerror = request.onabort = function () {
        aReject(new TypeError('Failed to fetch'));
      };
      if (init.signal) {
        if (init.signal.aborted) {
          aReject(new DOMException('The user aborted a request.', 'AbortError'));
          return;
        }
        init.signal.addEventListener('abort', function () { request.abort(); });
      }
      request.send(method === 'GET' || method === 'HEAD' ? null : (init.body || null));
    });
  };
})();
