/*
 * Builds, as strings, the JavaScript the program runs in its pages; nothing here runs a script.
 * Bundled texts come from Qt resources through Resource and are kept in function-local statics, so
 * each is read once, while values that vary are put in on every call. The scripts work together
 * through variables on the page's window: tessSelectedNode holds the highlighted element, and
 * tessBodySerial says which body the page shows. ShownBodyScript and BodySwapScript set that
 * serial, and BodyPatchScript refuses to work on a page whose serial is not the one it was made
 * for.
 */
#include "preview/VaPageScripts.h"

#include "foundation/JsStringLiteral.h"
#include "preview/VaSchemeRequests.h"

#include <QFile>

#include <stdexcept>

// The result brings its own quotation marks, so the templates below place it bare: tessid goes in
// as "tessid", quotes included.
QString TVaPageScripts::JsQuote(const QString& aText)
{
    return JsStringLiteral(aText);
}

// Throws rather than returning an empty text, so a missing resource shows at once and not later as
// undefined functions in the page.
QString TVaPageScripts::Resource(const char* aName)
{
    QFile file(QStringLiteral(":/TEXT/") + QLatin1String(aName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("Missing page script resource ") + aName);
    return QString::fromUtf8(file.readAll());
}

QString TVaPageScripts::HostApiSetupScript()
{
    // The lambda runs on the first call only, so the token read then stays in the script for the
    // life of the process. If it throws, the static stays unset and the next call tries again.
    static const QString script = [] {
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!channel.open(QIODevice::ReadOnly))
            throw std::runtime_error("Missing qwebchannel.js");
        // The channel library goes first, so that its definitions exist when TESS_APP runs.
        // JsQuote supplies the quotes around the token, so the placeholder must stand unquoted in
        // the resource.
        return QString::fromUtf8(channel.readAll()) + u'\n' +
               Resource(TessApp).replace(
                   QLatin1String("VANTLE_HOST_READ_TOKEN"),
                   JsQuote(QString::fromLatin1(TVaSchemeRequests::HostReadToken())));
    }();
    return script;
}

QString TVaPageScripts::RenderHoldScript(bool aWholePage)
{
    // The cached text must keep its placeholder for the next call, which may pass the other value.
    // replace() therefore works on a copy: QString detaches it on writing and the static stays as
    // it was.
    static const QString script = Resource(RenderHold);
    QString held = script;
    return held.replace(QLatin1String("HOLD_WHOLE_PAGE"),
                        aWholePage ? QLatin1String("true") : QLatin1String("false"));
}

// The first line is a JavaScript comment, so the line break after it is essential: without it the
// calls that follow would be commented out too. The options are defined before init() runs.
QString TVaPageScripts::CssUtilsSetup()
{
    return QStringLiteral("//configure and initialize the CSSUtilities lib.\r\n"
                          "CSSUtilities.define('mode', 'author');\r\n"
                          "CSSUtilities.define('attributes', true);\r\n"
                          "CSSUtilities.define('async', true);\r\n"
                          "CSSUtilities.init();");
}

// The handles go in as plain number literals, which JavaScript holds exactly up to 2^53.
// tessScrollingByCode starts out false here; RestoreScrollScript raises it for the length of its
// scroll.
QString TVaPageScripts::GlobalsScript(qint64 aHtmlEditorHandle, qint64 aPreviewPaneHandle)
{
    return QStringLiteral("window.tessScrollingByCode = false;window.tessHtmlEditorHandle = %1;"
                          "window.tessHtmlPreviewPaneHandle = %2;")
        .arg(aHtmlEditorHandle)
        .arg(aPreviewPaneHandle);
}

// The typeof test lets the script run in a page where tessResetStatus is not defined, where a bare
// call would raise a ReferenceError.
QString TVaPageScripts::InspectModeScript(bool aInspectOn)
{
    return (aInspectOn ? QStringLiteral("window.tessInspectOn = true;")
                       : QStringLiteral("window.tessInspectOn = false;")) +
           QStringLiteral("if (typeof(tessResetStatus) !== \"undefined\") {tessResetStatus()};");
}

QString TVaPageScripts::ReselectScript(qint64 aSelectedNodeId)
{
    if (aSelectedNodeId < 1)
        return QString();
    // For id 42 the lookup becomes getElementsByAttribute(document.body, "*", "tessid", 42). An
    // element that is not found, or is already the selected one, leaves the page as it is.
    return QStringLiteral(
               "tessReady(function() {"
               "  var node = getElementsByAttribute(document.body, \"*\", %1, %2);"
               "  if ((typeof node !== \"undefined\") && (node !== window.tessSelectedNode)) {"
               "    window.tessSelectedNode = node;"
               "    TessHighlightSelectedNode();"
               "  };"
               "});")
        .arg(JsQuote(QStringLiteral("tessid")))
        .arg(aSelectedNodeId);
}

// Unlike ReselectScript this yields a script for ids below 1 as well, since the old highlight must
// still go. With 7 selected and 0 passed, "0 > 0" is false, node is null, element 7 gets its old
// box shadow back and nothing is highlighted. An element that stays selected is highlighted again,
// as its content may be new.
QString TVaPageScripts::SelectAfterBodyChangeScript(qint64 aSelectedNodeId)
{
    // A patch keeps every element outside the patched one, so the element selected before
    // may still be there, highlighted, while the caret has gone elsewhere.
    return QStringLiteral(
               "tessReady(function() {"
               "  var node = %2 > 0 ? getElementsByAttribute(document.body, \"*\", %1, %2) : null;"
               "  if (typeof node === \"undefined\") node = null;"
               "  var previous = window.tessSelectedNode;"
               "  if (previous && previous !== node) tessRestoreOldBoxShadow(previous);"
               "  window.tessSelectedNode = node;"
               "  if (node) TessHighlightSelectedNode();"
               "});")
        .arg(JsQuote(QStringLiteral("tessid")))
        .arg(aSelectedNodeId);
}

// The order matters: CSSUtilities must be loaded before CssUtilsSetup configures it, the globals
// and the inspect flag are set before the event handlers run, and the reselection comes last, when
// all the functions are in place.
QString TVaPageScripts::Prelude(qint64 aHtmlEditorHandle, qint64 aPreviewPaneHandle,
                                bool aInspectOn, qint64 aSelectedNodeId)
{
    static const QString myJsFuncs = Resource(MyJsFuncs);
    static const QString cssUtilsLib = Resource(CssUtilsLib);
    static const QString eventHandlers = Resource(EventHandlers);
    // Each piece on lines of its own: a script whose last line is a comment must not swallow
    // the next one.
    return myJsFuncs + u'\n' + cssUtilsLib + u'\n' + CssUtilsSetup() + u'\n' +
           GlobalsScript(aHtmlEditorHandle, aPreviewPaneHandle) + u'\n' +
           InspectModeScript(aInspectOn) + u'\n' + eventHandlers + u'\n' +
           ReselectScript(aSelectedNodeId);
}

QString TVaPageScripts::ShownBodyScript(qint64 aSerial)
{
    return QStringLiteral("window.tessBodySerial = %1;").arg(aSerial);
}

// The HTML is joined on with + and arg() applies only to the last literal, so a "%1" inside the
// HTML is left alone. Script elements in the HTML do not run, as is the rule for innerHTML.
QString TVaPageScripts::BodySwapScript(const QString& aBodyHtml, qint64 aSerial)
{
    return QStringLiteral("(function(){  if (document.body) document.body.innerHTML = ") +
           JsQuote(aBodyHtml) +
           QStringLiteral(";  window.tessBodySerial = %1;})();").arg(aSerial);
}

// Every check comes before the first change, so a false result leaves the page untouched. With
// aAfterId 13 and aBeforeId 17, the nodes between those two children go and the new HTML is put in
// before 17; both children stay. aTagName must be in lower case for HTML elements, because it is
// compared with localName. Each single arg() fills the lowest-numbered place left, so those calls
// must keep the order %1 to %5.
QString TVaPageScripts::BodyPatchScript(qint64 aBaseSerial, qint64 aSerial, qint64 aElementId,
                                        const QString& aTagName, const QString& aInnerHtml,
                                        qint64 aAfterId, qint64 aBeforeId)
{
    // The element is looked for in the whole document (the body's own tessid is on body),
    // and must be the one the patch was made for: a page's scripts may have moved things.
    // A run's neighbours must be the element's children, in order. The run's HTML is
    // parsed in the element's context, as the whole content would be.
    return QStringLiteral("(function(){"
                          "  if (!document.body || window.tessBodySerial !== %1) return false;"
                          "  var e = document.querySelector('[tessid=\"%2\"]');"
                          "  if (!e || e.localName !== %6 || !document.body.contains(e)) return false;"
                          "  if (%5 > 0) {"
                          "    var a = document.querySelector('[tessid=\"%4\"]');"
                          "    var b = document.querySelector('[tessid=\"%5\"]');"
                          "    if (!a || !b || a.parentNode !== e || b.parentNode !== e ||"
                          "        !(a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING))"
                          "      return false;"
                          "    var r = document.createRange();"
                          "    r.setStartAfter(a);"
                          "    r.setEndBefore(b);"
                          "    r.deleteContents();"
                          "    b.insertAdjacentHTML('beforebegin', %7);"
                          "  } else {"
                          "    e.innerHTML = %7;"
                          "  }"
                          "  window.tessBodySerial = %3;"
                          "  return true;"
                          "})();")
        .arg(aBaseSerial)
        .arg(aElementId)
        .arg(aSerial)
        .arg(aAfterId)
        .arg(aBeforeId)
        // Both in one step: a "%" in the HTML is never taken for a place to fill.
        .arg(JsQuote(aTagName), JsQuote(aInnerHtml));
}

QString TVaPageScripts::RestoreScrollScript(int aX, int aY, const QString& aValueId)
{
    // The finally block lowers the flag and sends the answer even when scroll() throws, so the
    // flag cannot stay raised and the host still hears under aValueId.
    return QStringLiteral("(function() {"
                          "  try {"
                          "    window.tessScrollingByCode = true;"
                          "    window.scroll(%1, %2);"
                          "  } finally {"
                          "    window.tessScrollingByCode = false;"
                          "    tessApp.SendStringValueToHostApp(%3, \"\");"
                          "  }"
                          "}());")
        .arg(aX)
        .arg(aY)
        .arg(JsQuote(aValueId));
}

QString TVaPageScripts::LinkedFilesScript(const QString& aValueId)
{
    // The answer is sent from finally, so a failure halfway still delivers the files found so far.
    // The rel test looks for a whole word in any case: "alternate stylesheet" counts,
    // "stylesheets" does not. Inline scripts have no src attribute and are passed over; a file
    // linked twice is listed twice.
    return QStringLiteral(
               "tessReady(function() {"
               "  var files = [];"
               "  try {"
               "    var nodes = document.getElementsByTagName(\"link\");"
               "    for (var i = 0; i < nodes.length; i++) {"
               "      if (/(^|\\s)stylesheet(\\s|$)/i.test(nodes[i].rel) && nodes[i].href)"
               "        files.push({fileType: \"css\", link: tessToFileUrl(nodes[i].href)});"
               "    }"
               "    nodes = document.getElementsByTagName(\"script\");"
               "    for (var k = 0; k < nodes.length; k++) {"
               "      if (nodes[k].hasAttribute(\"src\"))"
               "        files.push({fileType: \"js\", link: tessToFileUrl(nodes[k].src)});"
               "    }"
               "  } finally {"
               "    tessApp.SendStringValueToHostApp(%1, JSON.stringify(files));"
               "  }"
               "});")
        .arg(JsQuote(aValueId));
}

QString TVaPageScripts::CssReloadScript(const QString& aUrl)
{
    // tessReinspectSelected is handed over as a function, not called here. The setup stands
    // outside the tessReady callback; its leading comment may share this line because it ends at
    // its own line break.
    return QStringLiteral("tessReady(function() {  reloadExternalCssFile(") + JsQuote(aUrl) +
           QStringLiteral(", tessReinspectSelected);});") + CssUtilsSetup();
}

QString TVaPageScripts::ReinspectScript()
{
    return QStringLiteral("tessReady(function() {  tessReinspectSelected();});");
}
