// Doubles for the catalogue's tests: an HTML code editor that records the operations run on
// it and answers from a real element model, and a workspace that hands it out.
#pragma once

#include "QStringPrinter.h"
#include "browser/FakeWorkSpace.h"
#include "commands/AppMainMenuDataProviderImpl.h"
#include "interfaces/IHtmlEditor.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "support/NullCodeEditor.h"

#include <QStringList>

#include <memory>

// Stands in for the editor, the preview and the workspace so that tests can run commands and then
// read which operations were called, and in what order. Most operations do nothing but append a
// string to a call list; the editor also keeps a text, a selection and a parsed element model for
// commands that read the document. A test sets the public fields first, runs a command and then
// compares the list. The text and the model are separate states: changing the text leaves the
// model as it was until the text is parsed again.
class TRecordingEditor final : public TNullCodeEditor, public IHtmlEditor
{
public:
    TRecordingEditor() : TNullCodeEditor(nullptr, nullptr, QStringLiteral("/site/page.html")) {}

    // Entries stand in call order, and tests compare them as exact strings, so changing a logged
    // name or its format breaks those tests.
    QStringList Calls;
    // The text, the selection and the caret in code points.
    QString Text;
    // SelEnd doubles as the caret position, so an empty selection is one where both values are
    // equal.
    int SelStart = 0;
    int SelEnd = 0;
    // Returned by both Save and SaveAsUsingDlg. Set it to false to see what a command does after a
    // save that fails; the call is logged either way.
    bool SaveResult = true;
    bool SurroundedBy = false;
    bool InplaceEditorShown = true;

    // Parses Text; the node at the caret comes from this model.
    void ParseText()
    {
        // Replacing the model destroys the previous nodes, so a node pointer obtained before this
        // call must not be used after it.
        FModel = std::make_unique<TZoHtmlNodeList>();
        std::string parsed;
        TMyHtmlParser().ParseHtml({}, Text.toStdString(), parsed, FModel.get());
    }
    // Positions count code points while QString indexes UTF-16 units, so a surrogate pair advances
    // by two. In "a😀b" position 2 gives index 3. Zero or a negative position gives 0, and the loop
    // stops at the end of the text.
    int CodePointIndexToUtf16(int aPos) const
    {
        int units = 0;
        for (int cp = 0; cp < aPos && units < Text.size(); ++cp)
            units += Text.at(units).isHighSurrogate() ? 2 : 1;
        return units;
    }
    // Both ends are converted before the length is taken, since a length in code points would cut
    // a pair in half. In "a😀b" the range 1 to 2 becomes index 1 and length 2, which is the whole
    // emoji.
    QString Slice(int aStart, int aEnd) const
    {
        const int from = CodePointIndexToUtf16(aStart);
        return Text.mid(from, CodePointIndexToUtf16(aEnd) - from);
    }

    void Log(const char* aName) { Calls.append(QString::fromLatin1(aName)); }

    // Every operation the catalogue's commands call.
    bool TryShowNodeEditorForCurrentToken() override
    {
        Log("TryShowNodeEditorForCurrentToken");
        return true;
    }
    void Undo() override { Log("Undo"); }
    void Redo() override { Log("Redo"); }
    void CopySelection() override { Log("CopySelection"); }
    void CopyLine() override { Log("CopyLine"); }
    void CutSelection() override { Log("CutSelection"); }
    void CutLine() override { Log("CutLine"); }
    void PasteSelection() override { Log("PasteSelection"); }
    void DuplicateLine() override { Log("DuplicateLine"); }
    void DuplicateSelection() override { Log("DuplicateSelection"); }
    void CommentSelectedLines() override { Log("CommentSelectedLines"); }
    void ConvertSelToUpperCase() override { Log("ConvertSelToUpperCase"); }
    void ConvertSelToLowerCase() override { Log("ConvertSelToLowerCase"); }
    void FormatSourceCode() override { Log("FormatSourceCode"); }
    void Indent() override { Log("Indent"); }
    void Outdent() override { Log("Outdent"); }
    void SelectWordAtCursor() override { Log("SelectWordAtCursor"); }
    void ExtendSelectionToDisplayLineStart() override { Log("ExtendSelectionToDisplayLineStart"); }
    void ExtendSelectionToDisplayLineEnd() override { Log("ExtendSelectionToDisplayLineEnd"); }
    void SelectAllText() override { Log("SelectAllText"); }
    void DeleteLine() override { Log("DeleteLine"); }
    void DeleteLineToBegining() override { Log("DeleteLineToBegining"); }
    void DeleteLineToEnd() override { Log("DeleteLineToEnd"); }
    void DeleteLeftWord() override { Log("DeleteLeftWord"); }
    void DeleteRightWord() override { Log("DeleteRightWord"); }
    void ToggleNavPane() override { Log("ToggleNavPane"); }
    void GotoNavPane() override { Log("GotoNavPane"); }
    // The line number is not recorded, so a test can see that folding was toggled but not where.
    void ToggleLineFolding(int aLine) override { Log("ToggleLineFolding"); }
    void FoldUnfoldAll() override { Log("FoldUnfoldAll"); }
    void ShowGotoLineDlg() override { Log("ShowGotoLineDlg"); }
    void OpenFileAtCursor() override { Log("OpenFileAtCursor"); }
    void ToggleTextEditMode() override { Log("ToggleTextEditMode"); }
    bool ToggleWordWrapping() override
    {
        Log("ToggleWordWrapping");
        return true;
    }
    void ZoomIn() override { Log("ZoomIn"); }
    void ZoomOut() override { Log("ZoomOut"); }
    void ZoomDefault() override { Log("ZoomDefault"); }
    void LineScrollUp() override { Log("LineScrollUp"); }
    void LineScrollDown() override { Log("LineScrollDown"); }
    // aForceSave leaves no trace in the log; forced and ordinary saves both appear as "Save".
    bool Save(bool aForceSave) override
    {
        Log("Save");
        return SaveResult;
    }
    bool SaveAsUsingDlg() override
    {
        Log("SaveAsUsingDlg");
        return SaveResult;
    }
    void SetFocus() override { Log("SetFocus"); }
    bool ShowInplaceFloatingEditControl() override
    {
        Log("ShowInplaceFloatingEditControl");
        return InplaceEditorShown;
    }
    bool ShowCodeCompletionWindow(bool aForceShow) override
    {
        // The forced variant gets its own entry, so a test can tell the two calls apart.
        Log(aForceShow ? "ShowCodeCompletionWindow(force)" : "ShowCodeCompletionWindow");
        return true;
    }
    void FindNextMatch() override { Log("FindNextMatch"); }
    void GotoCurrentDisplayLineStart() override { Log("GotoCurrentDisplayLineStart"); }
    void GotoCurrentDisplayLineEnd() override { Log("GotoCurrentDisplayLineEnd"); }
    // The answer is the preset flag, whatever prefix, postfix or text is present. It lets a test
    // pick the removing or the adding branch of a command that toggles surroundings.
    bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                 bool aCaseSensitive) const override
    {
        return SurroundedBy;
    }
    void RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                            bool aCaseSensitive) override
    {
        // Prefix and postfix are joined without a separator, so "<b>" and "</b>" are logged as
        // "RemoveSurroundings <b></b>". Passing both to one arg() call keeps a percent sign in the
        // prefix from being taken as a placeholder.
        Calls.append(QStringLiteral("RemoveSurroundings %1%2").arg(aPrefix, aPostfix));
    }
    void SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                               bool aAllowEmptySel) override
    {
        // Only the request is logged; Text and the selection stay unchanged, and aAllowEmptySel is
        // not recorded.
        Calls.append(QStringLiteral("SurroundSelectionWith %1%2").arg(aPrefix, aPostfix));
    }

    // The selection and the element model, as Insert Link reads and writes them.
    QString GetSelectedText() const override { return Slice(SelStart, SelEnd); }
    int GetSelStart() const override { return SelStart; }
    int GetCaretPos() const override { return SelEnd; }
    QString GetFolderNameOnly() const override { return QStringLiteral("/site/"); }
    // The values are stored as given, without clamping or ordering, and the call is not logged. A
    // test checks the fields instead.
    void SetSelectionPos(int aStart, int aEnd) override
    {
        SelStart = aStart;
        SelEnd = aEnd;
    }
    // Unlike most operations here, this one really edits Text. It does not parse again, so node
    // lookups still answer from the model built before the edit.
    void ReplaceSelectedText(const QString& aStr, bool aKeepSelection) override
    {
        const int from = CodePointIndexToUtf16(SelStart);
        Text.replace(from, CodePointIndexToUtf16(SelEnd) - from, aStr);
        // The new end counts code points, as the selection does. Replacing 1 to 2 of "abc" with
        // "😀x" gives an end of 3, although the inserted text has three UTF-16 units. With
        // aKeepSelection the selection is 1 to 3, otherwise the caret sits alone at 3.
        SelEnd = SelStart + int(aStr.toUcs4().size());
        if (!aKeepSelection)
            SelStart = SelEnd;
        Calls.append(QStringLiteral("ReplaceSelectedText"));
    }
    bool ConvertHtmlTagToText(int aCaretPos) override
    {
        // Logs the position and reports success without converting anything, so the text and the
        // model remain as they were.
        Calls.append(QStringLiteral("ConvertHtmlTagToText %1").arg(aCaretPos));
        return true;
    }
    const TZoHtmlNode* GetCurrentHtmlStartTag(const QString&) const override { return nullptr; }
    const TZoHtmlNode* GetHtmlNodeAt(int aCaretPos) const override
    {
        // Before ParseText has run there is no model and the answer is null, just as if no element
        // were there.
        return FModel ? FModel->FindNodeByPos(aCaretPos, {}) : nullptr;
    }
    const TZoHtmlNode* GetHtmlNodeAtCaret(const QString&) const override
    {
        // Goes through GetCaretPos, so the node looked up is the one at the end of the selection,
        // not at its start.
        return GetHtmlNodeAt(GetCaretPos());
    }
    bool SetHtmlTagAttrValue(const TZoHtmlNode* aHtmlNode, const QString& aAttrName,
                             const QString& aAttrValue, bool aKeepSelection) override
    {
        // The attribute change is logged as name=value, and the node itself is neither checked nor
        // changed.
        Calls.append(QStringLiteral("SetHtmlTagAttrValue %1=%2").arg(aAttrName, aAttrValue));
        return true;
    }
    qint64 GetTextRevision() const override { return 0; }
    qint64 GetPublishedBodySerial() const override { return 0; }
    bool LocateHtmlTagInCodeEditor(qint64, bool, bool, int, int, bool) override { return false; }

private:
    // Owns the nodes that the lookups return as raw pointers; they live until the next ParseText
    // or the editor's end.
    std::unique_ptr<TZoHtmlNodeList> FModel;
};

// Answers as a preview of a local page and records only reloading, toggling the properties pane
// and zooming. The other actions are silent, so their absence from Calls proves nothing.
class TRecordingPreview final : public IWebPreview
{
public:
    QStringList Calls;
    QString Url = QStringLiteral("file:///site/page.html");

    QWidget* GetParentControl() const override { return nullptr; }
    QString GetURL() const override { return Url; }
    bool IsLocalFile() const override { return true; }
    qint64 GetWindowHandle() const override { return 1; }
    void LoadFromUrl(const QString&, bool) override {}
    bool QueryCloseWindow() override { return true; }
    void SetInspectOn(bool) override {}
    bool GetInspectOn() const override { return false; }
    void AboutToCloseWebPreview() override {}
    ICodeEditor* GetSourceHtmlCodeEditor() const override { return nullptr; }
    void FocusLinkedFileList() override {}
    void ToggleInspectMode() override {}
    qint64 GetSelectedHtmlNodeId() const override { return -1; }
    void ReloadWebPage() override { Calls.append(QStringLiteral("ReloadWebPage")); }
    void ToggleHtmlNodePropsPane(bool) override
    {
        Calls.append(QStringLiteral("ToggleHtmlNodePropsPane"));
    }
    void ZoomDefault() override { Calls.append(QStringLiteral("ZoomDefault")); }
    // The step becomes part of the entry, so an increment of 0.1 is logged as "ZoomInBy 0.1".
    void ZoomInBy(double aInc) override { Calls.append(QStringLiteral("ZoomInBy %1").arg(aInc)); }
    QString GetFileName() const override { return QStringLiteral("/site/page.html"); }
};

class TRecordingWorkspace final : public TFakeWorkSpace
{
public:
    QStringList Calls;
    // Not owned, and null until a test sets it. It is separate from the active editor: making an
    // editor active does not give it the focus here.
    ICodeEditor* Focused = nullptr;
    bool Visible = true;

    QString WorkingFolder = QStringLiteral("/site");

    ICodeEditor* GetFocusedCodeEditor() const override { return Focused; }
    QString GetCurrentWorkingFolder() const override { return WorkingFolder; }
    bool IsVisible() const override { return Visible; }
    void CloseActiveEditor() override { Calls.append(QStringLiteral("CloseActiveEditor")); }
    void CopyActiveFileFullPathToClipboard() override { Calls.append(QStringLiteral("CopyPath")); }
    void ShowActiveFileInWindowsExplorer() override
    {
        Calls.append(QStringLiteral("ShowInFileManager"));
    }
    void ShowShellContextMenuForActiveFile() override { Calls.append(QStringLiteral("ShellMenu")); }
    void JumpToFolderViewPane() override { Calls.append(QStringLiteral("JumpToFolderViewPane")); }
    bool OpenFolder(const QString& aFolder) override
    {
        // The folder is logged but not stored, so GetCurrentWorkingFolder keeps returning the
        // value of WorkingFolder.
        Calls.append(QStringLiteral("OpenFolder ") + aFolder);
        return true;
    }
    IGenericEditor* OpenFile(const QString& aFileName, bool, bool) override
    {
        Calls.append(QStringLiteral("OpenFile ") + aFileName);
        // No editor is made, so a caller under test gets null even though the call was recorded.
        return nullptr;
    }
    ICodeEditor* CreateNewFile(TZoLangType aLangType, const QString& aFileContent,
                               const QString& aTemplateFile, const QString& aSavePath,
                               const QString& aRemoteUrl, bool aSaveImmediately,
                               bool aCreatePreview) override
    {
        // The language is logged as its enum number, so renumbering TZoLangType changes the
        // expected strings. An empty template leaves two spaces in a row before "preview=".
        // Content, save path and remote URL are not logged.
        Calls.append(QStringLiteral("CreateNewFile %1 %2 preview=%3")
                         .arg(int(aLangType))
                         .arg(aTemplateFile)
                         .arg(aCreatePreview ? "true" : "false"));
        return nullptr;
    }
};
