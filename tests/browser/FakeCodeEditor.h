// A stand-in for the program's code editors in the end-to-end tests: it keeps a text,
// parses HTML with the program's own parser, publishes to the editor-content registry and
// tells the preview exactly as the HTML and CSS editors do. Everything else is inert.
#pragma once

#include "editors/GenericEditorFrame.h"
#include "interfaces/IHtmlEditor.h"
#include "lang/TessCommon.h"
#include "support/NullCodeEditor.h"

#include <QString>

#include <memory>

class IEditorContentService;
class TZoHtmlNodeList;

class TFakeCodeEditor final : public TNullCodeEditor, public IHtmlEditor
{
    Q_OBJECT

public:
    // aFileName is absolute, or empty for a page that exists only at its remote URL.
    TFakeCodeEditor(QWidget* aParent, const QString& aFileName, TZoLangType aLangType,
                    IEditorContentService& aService);
    ~TFakeCodeEditor() override;

    // Opening: the text is published raw; no preview is told.
    void Load(const QString& aText);
    // The text changed and its parse finished: published, then the preview is told (an HTML
    // editor with its body id, or -1 when what comes before the body changed; a CSS editor
    // that it changed).
    void Edit(const QString& aText);
    // The element that GetCurrentHtmlStartTag answers: the one whose id attribute is aId.
    void SetCaretElement(const QString& aId) { FCaretElementId = aId; }
    // The tessid the last parse gave the element whose id attribute is aId; -1 for none.
    qint64 TessIdOf(const QString& aId) const;
    qint64 BodyId() const { return FBodyId; }
    // Whether an HTML edit offers the preview a patch of its body, as the HTML editor does
    // (on by default), and how many it offered.
    void SetPatches(bool aOn) { FPatches = aOn; }
    int PatchesMade() const { return FPatchesMade; }
    // The serial of the body the last HTML edit published; 0 before one.
    qint64 BodySerial() const;
    int SetEditorTextCalls() const { return FSetEditorTextCalls; }

    QString GetFileName() const override { return FFileName; }
    bool QueryClose() override { return true; }
    QString GetEditorText(bool aForPreview) const override;
    TEditorTextSnapshot GetTextSnapshot() const override { return {FText.toUtf8(), 0}; }
    QString GetFileNameOrUrl() const override { return FFileName.isEmpty() ? GetRemoteUrl() : FFileName; }
    QString GetProcessedSourceCode() const override { return FProcessed; }
    void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) override;
    bool IsEditingFileOrUrl(const QString& aFileOrUrl) const override
    {
        return aFileOrUrl == GetFileNameOrUrl();
    }
    bool IsLocalFile() const override { return !FFileName.isEmpty(); }
    qint64 GetEditorId() const override { return FEditorId; }
    QString GetFileNameAsUri(bool aPercentEncode) const override;
    TZoLangType GetLangType() const override { return FLangType; }
    QWidget* GetParentControl() const override { return parentWidget(); }
    qint64 GetWindowHandle() const override { return FWindowHandle; }
    const TZoTokenList* GetParsedAST() const override;
    rCharsetInfo GetFileOriginalEncoding() const override;
    const TZoHtmlNode* GetCurrentHtmlStartTag(const QString& aFileName) const override;

    // Inert.
    bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                    bool aCenterLineVertically) override
    {
        return {};
    }
    void SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                               bool aAllowEmptySel) override
    {}
    bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                 bool aCaseSensitive) const override
    {
        return {};
    }
    void RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                            bool aCaseSensitive) override
    {}
    bool ConvertHtmlTagToText(int aCaretPos) override { return {}; }
    const TZoHtmlNode* GetHtmlNodeAt(int aCaretPos) const override { return {}; }
    const TZoHtmlNode* GetHtmlNodeAtCaret(const QString& aFileName) const override { return {}; }
    bool SetHtmlTagAttrValue(const TZoHtmlNode* aHtmlNode, const QString& aAttrName,
                             const QString& aAttrValue, bool aKeepSelection) override
    {
        return {};
    }
    qint64 GetTextRevision() const override { return 0; }
    bool LocateHtmlTagInCodeEditor(qint64, bool, bool, int, int, bool) override { return false; }

private:
    void Publish();

    const QString FFileName;
    const TZoLangType FLangType;
    IEditorContentService& FService;
    const qint64 FEditorId;
    const qint64 FBodyId;
    const qint64 FWindowHandle;
    QString FText;
    QString FProcessed;
    std::unique_ptr<TZoHtmlNodeList> FModel;
    bool FPatches = true;
    int FPatchesMade = 0;
    QString FCaretElementId;
    int FSetEditorTextCalls = 0;
};
