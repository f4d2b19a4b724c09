// The code editor of HTML pages and what ties a page to its live preview: each parse turns
// the text into the element model (every start tag with its tessid), publishes the
// processed page and its body, and tells the preview whether it may swap the body in place
// or must reload. The caret and the preview's selection follow each other: a caret move
// onto another element is announced to the preview, and an element clicked in the preview
// is located in the text.
#pragma once

#include "editors/BaseEditorFrame.h"
#include "foundation/VaAppEvents.h"
#include "interfaces/IHtmlEditor.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

class IAppFileMgr;
class THtmlPathBar;
class TSpareNodeList;
class TZoHtmlNode;
class TZoHtmlNodeList;
namespace HtmlMainTagOutline {
class TPreparedMainTags;
}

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

    // ICodeEditor operations this page answers itself
    TZoLangType GetLangType() const override { return ltHtml; }
    const TZoToken* GetTokenAtCaret() const override;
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
    // why, and nothing changes.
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

    // How long after a result the preview is told, so that a burst of results sends one.
    static constexpr int ContentParsedDelayMs = 100;
    // "</" typed after a longer text than this, with the last parse older than the text,
    // finds the element to close on a worker: the end tag comes a moment later.
    static constexpr int CloseTagOnWorkerBytes = 128 * 1024;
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
    // "</" closes the open element, "=" after an attribute name adds the quotes
    // (HtmlTypingAids.cpp).
    void HandleCharAdded(int aChar) override;
    // '"' right after the quotes "=" added steps over the closing one (HtmlTypingAids.cpp).
    bool EditorKeyDown(QKeyEvent* aEvent) override;
    // Follows what is typed since the installed model's text (HtmlTypingAids.cpp).
    void EditorModified(int aModificationType, int aPosition, int aLength) override;
    // The page's colours, or in text-edit mode the dimmed set: the markup light grey, so
    // that only the page's plain text stands out.
    void SetupCaretLineAndStyles() override;
    // A rename back from a file type with colours of its own keeps the text-edit look.
    void FileNameChanged() override;

private:
    void OnUserWantToLocateHtmlInCodeEditor(const TEventUserWantToLocateHtmlInCodeEditor& aEvent);
    void OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent);
    void OnCodeEditorModified(const TEventCodeEditorModified& aEvent);
    void OnCodeEditorClosedUnsaved(const TEventCodeEditorClosedUnsaved& aEvent);
    void OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent);

    const TZoHtmlNodeList* ParsedHtml() const;
    // A task's model was installed: the body is published and the preview told.
    void PageInstalled(const TZoHtmlNodeList& aModel, const TParseResult& aResult,
                       const TZoHtmlNodeList* aReplaced);
    // aFile relative to this page's folder, "/"-separated, without a leading "./"; empty
    // when there is no relative path.
    std::string RelativeToPageFolder(const QString& aFile) const;
    bool IncludesFile(const QString& aFile) const;
    void AnnounceElementAtCaret();
    void LocateFromPreview(qint64 aNodeId, int aTextElementIndex, int aCharIndex);

    // A child of the frame, above the editor control.
    THtmlPathBar* FPathBar;
    // Shared with the parse function, whose running tasks it outlives.
    std::shared_ptr<IAppFileMgr> FAppFileMgr;
    // The model this editor replaced, for its next parse to fill; shared with the tasks.
    std::shared_ptr<TSpareNodeList> FSpareNodes;
    // The outline's main tags, found by the parse tasks while the outline is shown.
    std::shared_ptr<HtmlMainTagOutline::TPreparedMainTags> FMainTags;
    qint64 FLastLocateTick = 0;
    qint64 FLastJumpNodeId = -1;
    // Per other page this one uses (by editor id): the text revision of it that this page
    // last parsed again for.
    std::map<qint64, qint64> FRevisionsParsedAfter;
    TNotice FNotice;
    // Content-parsed events waiting for their delay.
    int FPendingParsedEvents = 0;
    // The tag SetHtmlTagAttrValue wrote last: the model is then older than the text, but a
    // next write to the same tag (href, then target) still knows where the tag is.
    struct TTagWrite
    {
        const TZoTokenList* Model = nullptr;
        const TZoHtmlNode* Node = nullptr;
        qint64 Revision = -1;
    };
    TTagWrite FLastTagWrite;

    // The name, as the page writes it, of the element that "</" typed at byte aLtByte
    // (character aLtChar) closes; empty when it closes none, or when a worker looks for it.
    QString ElementClosedBy(int aLtByte, int aLtChar);
    // aName and ">" at the caret, the caret after them; nothing for an empty aName.
    void InsertClosingTag(const QString& aName);
    // The newest "</" read on a worker, and how many such reads are still to answer.
    qint64 FCloseTagGeneration = 0;
    int FCloseTagTasks = 0;
    // Inserts since revision FromRevision up to ToRevision, each where the one before ended:
    // bytes Start to End of the text are what was typed since FromRevision.
    struct TTypedRun
    {
        qint64 FromRevision = -1;
        qint64 ToRevision = -1;
        int Start = 0;
        int End = 0;
    };
    TTypedRun FTypedRun;
    // The quotes "=" put in last: the text revision just after, and the caret between them.
    struct TAutoQuote
    {
        qint64 Revision = -1;
        int CaretByte = -1;
    };
    TAutoQuote FAutoQuote;
};
