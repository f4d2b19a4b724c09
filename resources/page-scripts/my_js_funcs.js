// UTF-8. The program's utility functions for every page the preview shows: the DOM-ready
// queue, the applied CSS rules of an element, the style-sheet reload and small DOM helpers.
// They run in the program's isolated script world and reach the program through tessApp.

// Runs aFunc once the document is ready: at once when it already is, else in order with the
// others queued before it.
function tessReady(aFunc) {
  var state = tessReady;
  function isReady() {
    return !!(document && document.getElementsByTagName && document.getElementById && document.body);
  }
  if (state.done) {
    aFunc();
    return;
  }
  if (!state.queue) {
    if (isReady()) {
      state.done = true;
      aFunc();
      return;
    }
    state.queue = [];
    var check = function () {
      if (state.done || !isReady())
        return;
      state.done = true;
      clearInterval(state.timer);
      window.removeEventListener('load', check);
      var queued = state.queue;
      state.queue = null;
      for (var i = 0; i < queued.length; i++) {
        // One failing function must not keep the others from running.
        try {
          queued[i]();
        } catch (e) {
          console.error(e);
        }
      }
    };
    state.timer = setInterval(check, 13);
    window.addEventListener('load', check);
  }
  state.queue.push(aFunc);
}

// The ancestor a rule is inherited from: "div#main", "p.note", "body"; empty for the
// element's own rules.
function tessDescribeInheritance(aInheritance) {
  if (!aInheritance || aInheritance.length === 0)
    return '';
  var node = aInheritance[0];
  var text = String(node.nodeName).toLowerCase();
  var classes = node.getAttribute ? node.getAttribute('class') : '';
  if (node.id)
    text += '#' + node.id;
  else if (classes)
    text += '.' + classes;
  return text;
}

// Calls aCallback with the JSON text of the rules that apply to aNode, the element's own
// first, then those inherited from the nearest ancestor outwards, each group by descending
// specificity and then descending source position. aCallback is called exactly once, with
// "[]" when the rules cannot be read.
function readDomNodeCssRules(aNode, aCallback) {
  var answered = false;
  function answer(aJson) {
    if (!answered) {
      answered = true;
      aCallback(aJson);
    }
  }
  try {
    CSSUtilities.getCSSRules(aNode, 'screen', 'selector,properties,inheritance,specificity,href,index,xmedia',
                             true, function (aRules) {
      var json = '[]';
      try {
        var rules = aRules || [];
        rules.sort(function (a, b) {
          if (a.inheritance.length === b.inheritance.length) {
            if (String(a.specificity) === String(b.specificity))
              return a.index - b.index;
            for (var i = 0; i < 4; i++) {
              if (a.specificity[i] !== b.specificity[i])
                return a.specificity[i] - b.specificity[i];
            }
            return 0;
          }
          return b.inheritance.length - a.inheritance.length;
        });
        rules.reverse();
        for (var k = 0; k < rules.length; k++) {
          rules[k].inheritance = tessDescribeInheritance(rules[k].inheritance);
          rules[k].href = tessToFileUrl(rules[k].href || '');
        }
        json = JSON.stringify(rules);
      } finally {
        answer(json);
      }
    });
  } catch (e) {
    answer('[]');
    throw e;
  }
}

function removeUriQueryString(aUrl) {
  var question = aUrl.indexOf('?');
  return question < 0 ? aUrl : aUrl.substring(0, question);
}

// Makes every style sheet linked as aUrl (a file: or web URL without its reload parameter)
// load again; the program serves it from its editor. Link URLs keep their letter case:
// file names differ by case on this system.
function reloadExternalCssFile(aUrl, aOnApplied) {
  var links = document.getElementsByTagName('link');
  for (var i = 0; i < links.length; i++) {
    var link = links[i];
    if (!link.href)
      continue;
    var base = tessApp.RemoveCssReloadUrlParam(link.href);
    if (tessToFileUrl(base) !== aUrl)
      continue;
    link.href = base + (base.indexOf('?') >= 0 ? '&' : '?') + 'tess_reload=' + Date.now();
    if (aOnApplied)
      tessWhenSheetApplies(link, aOnApplied);
  }
}

// The new rules apply once the link's sheet is the one from its new address, not when the
// address changes; a sheet that never comes is given up after five seconds.
function tessWhenSheetApplies(aLink, aProc) {
  var started = Date.now();
  (function check() {
    if ((aLink.sheet && aLink.sheet.href === aLink.href) || Date.now() - started > 5000)
      aProc();
    else
      setTimeout(check, 20);
  })();
}

// Despite its name, the first element below oElm (of the tag strTagName, "*" for any) whose
// attribute strAttributeName is not empty and, when strAttributeValue is given, holds it as
// a whole word, ignoring case; undefined when there is none.
function getElementsByAttribute(oElm, strTagName, strAttributeName, strAttributeValue) {
  var elements = oElm.getElementsByTagName(strTagName);
  var word = null;
  if (typeof strAttributeValue !== 'undefined') {
    var escaped = String(strAttributeValue).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    word = new RegExp('(^|\\s)' + escaped + '(\\s|$)', 'i');
  }
  for (var i = 0; i < elements.length; i++) {
    var value = elements[i].getAttribute(strAttributeName);
    if (typeof value === 'string' && value.length > 0 && (!word || word.test(value)))
      return elements[i];
  }
  return undefined;
}

function isElementInViewport(el) {
  var rect = el.getBoundingClientRect();
  return rect.top >= 0 && rect.left >= 0 && rect.bottom <= window.innerHeight && rect.right <= window.innerWidth;
}

function tessRectContains(aRect, x, y) {
  return x >= aRect.left && x <= aRect.right && y >= aRect.top && y <= aRect.bottom;
}

// Positions in the program count code points: an emoji is one character there, two here.
function tessCodePointIndex(aText, aUtf16Index) {
  var count = 0;
  for (var i = 0; i < aUtf16Index; i++) {
    var code = aText.charCodeAt(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < aUtf16Index) {
      var next = aText.charCodeAt(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF)
        i++;
    }
    count++;
  }
  return count;
}

// {elementIdx, charIdx}: which text child of elem (counted from 0) and which character of
// it lies at the client point (x, y); charIdx -1 when the point is on no character.
function getCharIndexAtPoint(elem, x, y) {
  var result = {elementIdx: 0, charIdx: -1};
  var range = document.createRange();
  function charInText(aTextNode) {
    var text = aTextNode.data;
    // Every character is tried, the last one included.
    for (var i = 0; i < text.length; i++) {
      var end = i + 1;
      var code = text.charCodeAt(i);
      if (code >= 0xD800 && code <= 0xDBFF && end < text.length)
        end++;
      range.setStart(aTextNode, i);
      range.setEnd(aTextNode, end);
      if (tessRectContains(range.getBoundingClientRect(), x, y))
        return tessCodePointIndex(text, i);
      i = end - 1;
    }
    return -1;
  }
  if (elem.nodeType === 3) {
    result.charIdx = charInText(elem);
    return result;
  }
  var textIdx = 0;
  for (var child = elem.firstChild; child; child = child.nextSibling) {
    if (child.nodeType !== 3)
      continue;
    range.selectNodeContents(child);
    if (tessRectContains(range.getBoundingClientRect(), x, y))
      return {elementIdx: textIdx, charIdx: charInText(child)};
    textIdx++;
  }
  return result;
}
