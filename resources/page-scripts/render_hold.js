// UTF-8. Keeps a large local page's layout small while the browser is still reading it. The
// program hands a page to the browser 64 KB at a time, and a browser that lays out the page
// read so far between two of them spends most of a large page's load on layouts (each one
// longer than the last) while the rest of the page waits to be read: minutes for a page of
// 20 MB, whose many documents put sheets and scripts into the body, each restyling it all.
// Holding the whole root out of layout until the page had been read left the preview blank
// all that while (the first paint came only once the reading was done, although a timer was
// to release the hold after a second). So only the children of any element past its first
// 199 are held out: the first screen is laid out and painted at once, every later layout
// stays as small, the page is read at full speed, and it is laid out whole once, at
// DOMContentLoaded (or load). A page waiting for a slow script shows what it has read. Set
// up at the creation of every document of the preview, in the program's isolated script
// world; the hold is a constructed style sheet, so the page's own document holds no trace
// of it.
(function () {
  'use strict';

  if (location.protocol !== 'tessfile:' || !('adoptedStyleSheets' in document))
    return;
  var hold = new CSSStyleSheet();
  hold.replaceSync('* > :nth-child(n+200) { display: none !important; }');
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
})();
