// UTF-8. Keeps a large local page's layout small while the browser is still reading it. The
// program hands a page to the browser 64 KB at a time, and a browser that lays out the page
// read so far between two of them spends most of a large page's load on layouts (each one
// longer than the last) while the rest of the page waits to be read.
//
// Two holds, chosen by the page's size (the program sets HOLD_WHOLE_PAGE below):
// - The whole page: the root is held out of layout until DOMContentLoaded, or for at most a
//   second (a slow script in the head). The page is read at full speed and laid out once;
//   a page of a megabyte or so is read well within that second.
// - The first screen: only the children of any element past its first 199 are held out.
//   On a page of many megabytes, whose many documents put sheets and scripts into the body,
//   each restyling it all, the root held left the preview blank for minutes (the renderer
//   too busy reading to run the timer). So the first screen is laid out and painted at
//   once, every later layout stays as small, and the page is laid out whole once, at
//   DOMContentLoaded (or load). A page waiting for a slow script shows what it has read.
//
// Set up at the creation of every document of the preview, in the program's isolated script
// world; the hold is a constructed style sheet, so the page's own document holds no trace
// of it.
(function () {
  'use strict';

  if (location.protocol !== 'tessfile:' || !('adoptedStyleSheets' in document))
    return;
  var wholePage = HOLD_WHOLE_PAGE;
  var hold = new CSSStyleSheet();
  hold.replaceSync(wholePage ? ':root { display: none !important; }'
                             : '* > :nth-child(n+200) { display: none !important; }');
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
  if (wholePage)
    setTimeout(release, 1000);
})();
