// UTF-8. Holds the layout of a local page while the browser is still reading it, for at most
// a second. The program hands a page to the browser 64 KB at a time, and a browser that lays
// out the page read so far between two of them spends most of a large page's load on layouts
// nobody sees (each one longer than the last) while the rest of the page waits to be read.
// Held, the page is read at once and laid out once, when it has all been read. Set up at the
// creation of every document of the preview, in the program's isolated script world; the
// hold is a constructed style sheet, so the page's own document holds no trace of it.
(function () {
  'use strict';

  if (location.protocol !== 'tessfile:' || !('adoptedStyleSheets' in document))
    return;
  var hold = new CSSStyleSheet();
  hold.replaceSync(':root { display: none !important; }');
  document.adoptedStyleSheets = document.adoptedStyleSheets.concat([hold]);

  var released = false;
  function release() {
    if (released)
      return;
    released = true;
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter(function (aSheet) {
      return aSheet !== hold;
    });
  }
  document.addEventListener('DOMContentLoaded', release, { once: true });
  window.addEventListener('load', release, { once: true });
  // A page still being read after a second (a slow script in its head, a very large page)
  // shows what it has, as it would in a browser.
  setTimeout(release, 1000);
})();
