// UTF-8. The host object tessApp, set up at the creation of every document the program
// shows, in the program's isolated script world: the page's own scripts never see it.
// Calls that report go to the program over the web channel (queued until the channel is
// up); the two reads of editor text are synchronous requests to tesshost:, which the
// program answers from the editors' texts to this world alone. A click the user makes on
// a link is taken here and reported, never followed.
(function () {
  'use strict';

  var host = null;
  var waiting = [];

  function report(aMethod, aArgs) {
    if (host)
      host[aMethod].apply(host, aArgs);
    else
      waiting.push([aMethod, aArgs]);
  }

  // The program answers editor text only to requests that carry this secret, which only
  // this world knows (the program writes it in before the script is injected).
  var hostToken = VANTLE_HOST_READ_TOKEN;

  function readHostText(aPath) {
    var request = new XMLHttpRequest();
    request.open('GET', 'tesshost:' + aPath, false);
    request.setRequestHeader('Accept', 'text/plain;vantle=' + hostToken);
    request.send();  // throws when the program refuses or cannot answer
    if (request.status !== 200)
      throw new Error('tessApp: the program did not answer ' + aPath + ' (' + request.status + ')');
    return request.responseText;
  }

  // The page-side twin of the program's URL helper: the program knows local pages and
  // their files by file: URLs, the browser by tessfile: URLs.
  window.tessToFileUrl = function (aUrl) {
    var url = String(aUrl);
    return /^tessfile:/i.test(url) ? 'file:' + url.substring(9) : url;
  };

  window.tessApp = Object.freeze({
    GetEditorText: function (aEditorId) {
      return readHostText('/GetEditorText?id=' + encodeURIComponent(String(aEditorId)));
    },
    JsGetEditorTextByFileName: function (aFileName) {
      return readHostText('/JsGetEditorTextByFileName?file=' + encodeURIComponent(String(aFileName)));
    },
    // The text the page is shown for the sheet at aUrl, for the inspector: the browser
    // keeps the rules of a sheet from outside the page's site from every script.
    GetSheetText: function (aUrl) {
      return readHostText('/GetSheetText?url=' + encodeURIComponent(String(aUrl)));
    },
    // Cuts only before "?tess_reload=" or "&tess_reload=", as the program does.
    RemoveCssReloadUrlParam: function (aUrl) {
      var url = String(aUrl);
      var cut = url.indexOf('?tess_reload=');
      if (cut < 0)
        cut = url.indexOf('&tess_reload=');
      return cut < 0 ? url : url.substring(0, cut);
    },
    InspectHtmlNode: function (aUrl, aNodeTessId, aCssInfo) {
      report('InspectHtmlNode', [String(aUrl), Number(aNodeTessId), String(aCssInfo)]);
    },
    LocateHtmlSourceCode: function (aUrl, aNodeTessId, aTextElementIdx, aCharIdx) {
      report('LocateHtmlSourceCode',
             [String(aUrl), Number(aNodeTessId), Number(aTextElementIdx) | 0, Number(aCharIdx) | 0]);
    },
    SendStringValueToHostApp: function (aValueId, aStrValue) {
      report('SendStringValueToHostApp', [String(aValueId), String(aStrValue)]);
    },
    BrowserEnterBusyMode: function (aBusyFlag) {
      report('BrowserEnterBusyMode', [String(aBusyFlag)]);
    }
  });

  // Only the user's click on a link opens its file: a click a script makes is not trusted,
  // and this listener, in this world and added before any of the page's, cannot be faked or
  // removed by the page. It listens last of all but the page's own window listeners, so a
  // handler of the page that takes the click (preventDefault) keeps it. A link within the
  // page and a javascript: link do what they do in a browser.
  window.addEventListener('click', function (aEvent) {
    if (!aEvent.isTrusted || aEvent.defaultPrevented || aEvent.button !== 0)
      return;
    var target = aEvent.target;
    var link = target && target.closest ? target.closest('a[href], area[href]') : null;
    if (!link || typeof link.href !== 'string' || /^javascript:/i.test(link.href))
      return;
    var here = String(location.href).split('#')[0];
    if (link.href.split('#')[0] === here && link.href.indexOf('#') >= 0)
      return;
    aEvent.preventDefault();
    report('UserClickedOnLink', [link.href]);
  }, false);

  if (typeof qt !== 'undefined' && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (aChannel) {
      host = aChannel.objects.tessHost;
      var calls = waiting;
      waiting = [];
      for (var i = 0; i < calls.length; i++)
        host[calls[i][0]].apply(host, calls[i][1]);
    });
  }
})();
