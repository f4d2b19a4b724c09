// UTF-8. The program's event handlers for every page the preview shows: the highlight of
// the element under the mouse and of the selected one, clicks that locate an element in its
// HTML editor and inspect its CSS rules, and scroll reports. They run in the program's
// isolated script world and reach the program through tessApp.

window.tessHotNodeShadow = '0 0 6px blue';
window.tessSelectedNodehadow = '0 0 1px 2px red';

// The highlight is an inline box-shadow: the element's own inline value is kept while ours
// is on and put back when it goes, whichever highlight (hot or selected) came first.
function tessSaveOldBoxShadow(aNode) {
  if (!aNode.tessShadowSaved) {
    aNode.tessShadowSaved = true;
    aNode.tessOldBoxShadow = aNode.style.boxShadow;
  }
}

function tessRestoreOldBoxShadow(aNode) {
  if (aNode && aNode.style && aNode.tessShadowSaved) {
    aNode.style.boxShadow = aNode.tessOldBoxShadow;
    aNode.tessShadowSaved = false;
    aNode.tessOldBoxShadow = undefined;
  }
}

function TessHighlightHotNode(aNode) {
  if (!aNode || !aNode.style || aNode === window.tessSelectedNode)
    return;
  tessSaveOldBoxShadow(aNode);
  aNode.style.boxShadow = window.tessHotNodeShadow;
  window.tessHotNode = aNode;
}

function TessHighlightSelectedNode() {
  var node = window.tessSelectedNode;
  if (!node || !node.style)
    return;
  tessSaveOldBoxShadow(node);
  node.style.boxShadow = window.tessSelectedNodehadow;
}

function TessOnMouseOver(event) {
  if (window.tessInspectOn)
    TessHighlightHotNode(event.target);
}

function TessOnMouseOut(event) {
  if (event.target !== window.tessSelectedNode)
    tessRestoreOldBoxShadow(event.target);
}

function TessHandleInspectElement(aNode, x, y, aLocateInHtmlCodeEditor) {
  if (typeof aNode === 'undefined' || aNode === null)
    return;
  var highlighted = !!aNode.tessShadowSaved;
  var previous = window.tessSelectedNode;
  if (previous)
    tessRestoreOldBoxShadow(previous);
  var repeated = previous === aNode;
  window.tessSelectedNode = aNode;

  var id = parseInt(aNode.getAttribute('tessid'), 10);
  if (isNaN(id))
    id = -1;
  var url = tessToFileUrl(document.URL);
  if (aLocateInHtmlCodeEditor && window.tessHtmlEditorHandle !== -1) {
    var pos = {elementIdx: 0, charIdx: -1};
    if (x > -1 && y > -1)
      pos = getCharIndexAtPoint(aNode, x, y);
    tessApp.LocateHtmlSourceCode(url, id, pos.elementIdx, pos.charIdx);
  }
  // The rules are read without our highlight in the element's inline style, in either mode:
  // an element selected from the editor is highlighted too once an edit has reached the page.
  tessRestoreOldBoxShadow(aNode);
  if (repeated)
    return;

  tessApp.BrowserEnterBusyMode('Y');
  var answered = false;
  // Whatever happens, the program leaves busy mode and receives an answer.
  var answer = function (aJson) {
    if (answered)
      return;
    answered = true;
    try {
      tessApp.BrowserEnterBusyMode('N');
      tessApp.InspectHtmlNode(url, id, aJson);
    } finally {
      if (window.tessInspectOn || highlighted)
        TessHighlightSelectedNode();
    }
  };
  try {
    readDomNodeCssRules(aNode, answer);
  } catch (e) {
    answer('[]');
    throw e;
  }
}

// The selected element's rules again, as they apply after an edit reached the page: the
// program's pane would otherwise list them as they were when the element was selected.
function tessReinspectSelected() {
  var node = window.tessSelectedNode;
  if (!node || !node.isConnected)
    return;
  // Not a repeated selection, which reads nothing.
  window.tessSelectedNode = null;
  TessHandleInspectElement(node, -1, -1, false);
}

function TessOnClick(event) {
  var node = event.target;
  while (node && !(node.nodeType === 1 && node.hasAttribute('tessid')))
    node = node.parentNode;
  if (window.tessInspectOn)
    event.preventDefault();
  TessHandleInspectElement(node || undefined, event.x, event.y, true);
}

function TessOnWindowScroll(event) {
  if (window.tessScrollingByCode !== true)
    tessApp.SendStringValueToHostApp('_va_valueid_window_pos',
                                     JSON.stringify({x: window.pageXOffset, y: window.pageYOffset}));
}

function tessResetStatus() {
  if (window.tessSelectedNode)
    tessRestoreOldBoxShadow(window.tessSelectedNode);
  if (window.tessHotNode)
    tessRestoreOldBoxShadow(window.tessHotNode);
}

tessReady(function () {
  // The prelude may run twice in one document; the handlers are attached once. The mark is
  // on the document: the first page loaded reuses the window of the empty one before it.
  if (!document.tessHandlersAttached) {
    document.tessHandlersAttached = true;
    document.addEventListener('mouseover', function (e) { TessOnMouseOver(e); }, true);
    document.addEventListener('mouseout', function (e) { TessOnMouseOut(e); }, true);
    document.addEventListener('click', function (e) { TessOnClick(e); }, true);
    window.addEventListener('scroll', function (e) { TessOnWindowScroll(e); }, false);
  }
  window.tessSelectedNode = null;
});
