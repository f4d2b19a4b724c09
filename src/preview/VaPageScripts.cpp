#include "preview/VaPageScripts.h"

#include "foundation/JsStringLiteral.h"

#include <QFile>

#include <stdexcept>

QString TVaPageScripts::JsQuote(const QString& aText)
{
    return JsStringLiteral(aText);
}

QString TVaPageScripts::Resource(const char* aName)
{
    QFile file(QStringLiteral(":/TEXT/") + QLatin1String(aName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("Missing page script resource ") + aName);
    return QString::fromUtf8(file.readAll());
}

QString TVaPageScripts::HostApiSetupScript()
{
    static const QString script = [] {
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!channel.open(QIODevice::ReadOnly))
            throw std::runtime_error("Missing qwebchannel.js");
        return QString::fromUtf8(channel.readAll()) + u'\n' + Resource(TessApp);
    }();
    return script;
}

QString TVaPageScripts::RenderHoldScript()
{
    static const QString script = Resource(RenderHold);
    return script;
}

QString TVaPageScripts::CssUtilsSetup()
{
    return QStringLiteral("//configure and initialize the CSSUtilities lib.\r\n"
                          "CSSUtilities.define('mode', 'author');\r\n"
                          "CSSUtilities.define('attributes', true);\r\n"
                          "CSSUtilities.define('async', true);\r\n"
                          "CSSUtilities.init();");
}

QString TVaPageScripts::GlobalsScript(qint64 aHtmlEditorHandle, qint64 aPreviewPaneHandle)
{
    return QStringLiteral("window.tessScrollingByCode = false;window.tessHtmlEditorHandle = %1;"
                          "window.tessHtmlPreviewPaneHandle = %2;")
        .arg(aHtmlEditorHandle)
        .arg(aPreviewPaneHandle);
}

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

QString TVaPageScripts::BodySwapScript(const QString& aBodyHtml)
{
    return QStringLiteral("(function(){  if (document.body) document.body.innerHTML = ") +
           JsQuote(aBodyHtml) + QStringLiteral(";})();");
}

QString TVaPageScripts::RestoreScrollScript(int aX, int aY, const QString& aValueId)
{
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
    return QStringLiteral("tessReady(function() {  reloadExternalCssFile(") + JsQuote(aUrl) +
           QStringLiteral(");});") + CssUtilsSetup();
}
