// The code editor of HTML pages and what ties a page to its live preview: each parse turns
// the text into the element model (every start tag with its tessid), publishes the
// processed page and its body, and tells the preview whether it may swap the body in place
// or must reload. The caret and the preview's selection follow each other: a caret move
// onto another element is announced to the preview, and an element clicked in the preview
// is located in the text.
//
// Its topics are feature objects it owns and feeds: the typing aids (THtmlTypingAids), the
// preview link (THtmlPreviewLink) and the files the page uses (THtmlIncludes).
#pragma once

#include "editors/BaseEditorFrame.h"
#include "foundation/VaAppEvents.h"
#include "interfaces/IHtmlEditor.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class THtmlIncludes;
class THtmlPathBar;
class THtmlPreviewLink;
class THtmlTypingAids;
class TZoHtmlNode;
class TZoHtmlNodeList;

class TfraHtmlEditor final : public TfraBaseEditor, public virtual IHtmlEditor
{
    Q_OBJECT

public:
    TfraHtmlEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                   TEditorServices aServices = {});
    ~TfraHtmlEditor() override;

    // ".htm", ".html", ... joined by aSeparator.
    static QString GetSupportedFiles(const QString& aSeparator);
    static bool IsFileSupported(const QString& aFile);

    // IHtmlEditor
    bool ConvertHtmlTagToText(int aCaretPos) override;
    const TZoHtmlNode* GetCurrentHtmlStartTag(const QString& aFileName) const override;
    const TZoHtmlNode* GetHtmlNodeAt(int aCaretPos) const override;
    const TZoHtmlNode* GetHtmlNodeAtCaret(const QString& aFileName) const override;
    bool SetHtmlTagAttrValue(const TZoHtmlNode* aHtmlNode, const QString& aAttrName,
                             const QString& aAttrValue, bool aKeepSelection) override;
    qint64 GetTextRevision() const override { return TextRevision(); }
    qint64 GetPublishedBodySerial() const override { return FPublishedBodySerial; }

    // ICodeEditor operations this page answers itself
    TZoLangType GetLangType() const override { return ltHtml; }
    const TZoToken* GetTokenAtCaret() const override;
    // Parses the text as it stands and waits for it; published and told to the preview as
    // every parse is.
    void ForceParseSourceCode() override;
    bool IsReferencingFile(const QString& aExternalFile, int& aDeepLevel) const override;
    // Also no content-parsed event still to be posted, and no closing tag still looked for.
    bool IsParseIdle() const override;
    QString GetParsedFileNameAtCursor() const override;
    // A relative name at the cursor (a link, a PHP include) is the page's neighbour, never a
    // file of the program's working folder (HtmlFileAtCursor.cpp).
    void OpenFileAtCursor() override;
    // "<!--" and "-->"; a selection that holds "<!--" itself is wrapped in a PHP comment, in
    // PHP pages only (a browser would end it at the first ">"): elsewhere the user is told
    // why, and nothing changes (THtmlTypingAids).
    bool GetCommentDelimiterPair(const QString& aSelText, QString& aStart, QString& aEnd) override;

    // Puts the caret on aHtmlNode's source: just after character aCharIdxOfInnerTextElem of
    // its aInnerTextElemIdx-th text run when that is given, else on its start tag. With
    // aTryDetectDblClick a second locate within the double-click time opens the element's
    // node editor instead.
    bool LocateHtmlTagInCodeEditor(const TZoHtmlNode* aHtmlNode, bool aCenterVertically,
                                   bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                   int aCharIdxOfInnerTextElem, bool aTryDetectDblClick);
    // By tessid; before the first parse the user is told to click again.
    bool LocateHtmlTagInCodeEditor(qint64 aHtmlNodeUid, bool aCenterVertically,
                                   bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                   int aCharIdxOfInnerTextElem, bool aTryDetectDblClick) override;

    // The element path above the text.
    THtmlPathBar& PathBar() const { return *FPathBar; }

    // The script engine's beautifier for pages.
    QString GetBeautifierFunctionName() const;

    // A row of the applied-CSS pane that names no sheet, in this page's text: the value or
    // property in the element's style attribute, else the declaration in a style element
    // (HtmlLocateCss.cpp). The row's texts are matched as they are, never as patterns.
    bool LocateInlineCss(const TCSSInfoItem& aItem);

    // The message a click before the first parse gets; "%" stands for the file name.
    static QString NotParsedYetMessage();
    // Where the notice of a click before the first parse goes; by default a notification.
    using TNotice = std::function<void(const QString& aText)>;
    void SetNoticeSink(TNotice aSink) { FNotice = std::move(aSink); }

protected:
    // From the model of the current text only; a completed tag name gets its closing tag
    // (HtmlEditorCompletion.cpp).
    bool GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const override;
    void CodeCompleteItemAccepted(const TCodeCompItem& aCCItem,
                                  const TCodeCompContext& aCCContext) override;
    void EditorUpdateUI(int aUpdated) override;
    void EditorMouseUp() override;
    // The typing aids follow what is typed.
    void HandleCharAdded(int aChar) override;
    bool EditorKeyDown(QKeyEvent* aEvent) override;
    void EditorModified(int aModificationType, int aPosition, int aLength) override;
    // The page's colours, or in text-edit mode the dimmed set: the markup light grey, so
    // that only the page's plain text stands out.
    void SetupCaretLineAndStyles() override;
    // A rename back from a file type with colours of its own keeps the text-edit look.
    void FileNameChanged() override;

private:
    void OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent);

    const TZoHtmlNodeList* ParsedHtml() const;
    // A task's model was installed: the body is published and the preview told.
    void PageInstalled(const TZoHtmlNodeList& aModel, const TParseResult& aResult,
                       const TZoHtmlNodeList* aReplaced);
    // Tells the user aText, through the notice sink when one is set.
    void Notify(const QString& aText) const;

    // A child of the frame, above the editor control.
    THtmlPathBar* FPathBar;
    qint64 FLastLocateTick = 0;
    qint64 FPublishedBodySerial = 0;
    TNotice FNotice;
    std::unique_ptr<THtmlTypingAids> FTypingAids;
    std::unique_ptr<THtmlPreviewLink> FPreviewLink;
    std::unique_ptr<THtmlIncludes> FIncludes;
    // The tag SetHtmlTagAttrValue wrote last: the model is then older than the text, but a
    // next write to the same tag (href, then target) still knows where the tag is.
    struct TTagWrite
    {
        const TZoTokenList* Model = nullptr;
        const TZoHtmlNode* Node = nullptr;
        qint64 Revision = -1;
    };
    TTagWrite FLastTagWrite;
};
