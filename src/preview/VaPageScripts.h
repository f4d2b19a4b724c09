// The scripts the program runs in pages: the host object set up at document creation, the
// page prelude run after every load, and the small scripts that follow edits, restore the
// scroll position and ask for the linked files. Every text put into a script is quoted as
// a JSON string literal. All of them run in the program's isolated script world.
#pragma once

#include <QString>
#include <QtGlobal>

class TVaPageScripts
{
public:
    // The script resources, Qt resources ":/TEXT/<name>".
    static constexpr char MyJsFuncs[] = "MY_JS_FUNCS";
    static constexpr char CssUtilsLib[] = "CSS_UTILS_LIB";
    static constexpr char EventHandlers[] = "EVENT_HANDLERS";
    static constexpr char TessApp[] = "TESS_APP";
    static constexpr char RenderHold[] = "RENDER_HOLD";
    // Run in a local page's own world: its fetch() of tessfile: goes over XHR.
    static constexpr char FetchOverXhr[] = "FETCH_OVER_XHR";

    // The value id under which the page reports its scroll position.
    static constexpr char WindowPosValueId[] = "_va_valueid_window_pos";

    // aText as a JavaScript string literal: JSON-quoted, with U+2028 and U+2029 escaped too.
    static QString JsQuote(const QString& aText);

    // The text of ":/TEXT/<aName>"; raises std::runtime_error when there is none.
    static QString Resource(const char* aName);

    // qwebchannel.js and the tessApp host object, for the creation of every document.
    static QString HostApiSetupScript();
    // For the creation of a preview's documents: a local page is laid out once it has been
    // read, not after every piece of it the browser receives; the whole of it held meanwhile,
    // or all but its first screen.
    static QString RenderHoldScript(bool aWholePage);

    static QString CssUtilsSetup();
    static QString GlobalsScript(qint64 aHtmlEditorHandle, qint64 aPreviewPaneHandle);
    static QString InspectModeScript(bool aInspectOn);
    // Selects and highlights the element again after a load; empty for no element (ids
    // below 1: -1 also marks the stand-ins of PHP pieces).
    static QString ReselectScript(qint64 aSelectedNodeId);
    // After the body or an element of it took new content: the element aSelectedNodeId
    // (none below 1) is the selected one and alone highlighted; an element selected before
    // that is still in the page loses its highlight.
    static QString SelectAfterBodyChangeScript(qint64 aSelectedNodeId);
    static QString Prelude(qint64 aHtmlEditorHandle, qint64 aPreviewPaneHandle, bool aInspectOn,
                           qint64 aSelectedNodeId);

    // Marks a page just loaded as showing body aSerial (0: one no patch can follow).
    static QString ShownBodyScript(qint64 aSerial);
    // Replaces the page body's content by aBodyHtml, which the script carries itself, and
    // marks the page as showing body aSerial (0: a body no patch can follow).
    static QString BodySwapScript(const QString& aBodyHtml, qint64 aSerial = 0);
    // Replaces the content of the element with tessid aElementId, named aTagName, by
    // aInnerHtml, only when the page shows body aBaseSerial; the page then shows body
    // aSerial. The script's value is true when it did so, false when the page must take
    // the whole body instead. With aBeforeId > 0, aInnerHtml replaces only the nodes between
    // the element's children with tessids aAfterId and aBeforeId.
    static QString BodyPatchScript(qint64 aBaseSerial, qint64 aSerial, qint64 aElementId,
                                   const QString& aTagName, const QString& aInnerHtml,
                                   qint64 aAfterId = 0, qint64 aBeforeId = 0);
    static QString RestoreScrollScript(int aX, int aY, const QString& aValueId);
    // Answers, under aValueId, the JSON array of the page's style sheets and scripts:
    // [{"fileType": "css" | "js", "link": absolute URL in file: form for local files}].
    static QString LinkedFilesScript(const QString& aValueId);
    // Reloads the style sheet the page links as aUrl (file: form) and sets the CSS
    // utilities up again; once the sheet has loaded, the selected element is inspected again.
    static QString CssReloadScript(const QString& aUrl);
    // Inspects the selected element again: its rules as they apply now reach the styles pane.
    static QString ReinspectScript();
};
