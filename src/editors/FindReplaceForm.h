// The find-and-replace window: searches the current file or every open code editor (their
// text as it stands in the editor, never the disk) as the user types, lists the matching
// lines by file, walks them into the editors, and replaces one line's, one file's or all
// matches, each file's replaces one undo step. It also answers the editors' find-next (F3).
//
// Searching runs in background tasks (TZoFindTasks), one per file, on a snapshot of the
// editor's text; a pattern is compiled once, here, so a bad one is reported in the window
// and starts nothing. A file whose pattern reaches a match limit stops there and the
// window says so. UI thread only.
#pragma once

#include "editors/FindResults.h"
#include "toolkit/BaseForm.h"
#include "toolkit/ZoStringTreeNodeStore.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class ICodeEditor;
class IWorkSpace;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TEventCodeEditorActivated;
class TEventCodeEditorBeforeClose;
class TEventCodeEditorModified;
class TfraMsgPane;
class TZoButtonedEdit;
class TZoFindTasks;
class TzoChromeButton;
class TzoStringTree;

enum TZoFindScope
{
    efsCurrentFile,
    efsAllOpenFiles
};

class TfrmFindReplace final : public TfrmBase
{
    Q_OBJECT

public:
    // What the window needs of the program; tests give their own.
    struct TServices
    {
        std::function<IWorkSpace*()> Workspace;
        // True when the user agrees (a modal question by default).
        std::function<bool(const QString& aQuestion)> Confirm;
    };

    // The program's one window, made on first use as a child of the main window.
    static TfrmFindReplace& Inst();
    // The services Inst() gives the window; the start-up sets them (also on a live window).
    static void SetInstServices(TServices aServices);
    TfrmFindReplace(QWidget* aParent, TServices aServices);
    ~TfrmFindReplace() override;

    // Shows the window and searches again when the shown results are not those of the
    // current scope.
    void Show();
    bool HasQueryString() const;

    // Find-next over aText (an editor's UTF-8 text) from aFromByte on, as the list would
    // show the matches; the match is given in code points, 0-based. A bad or too complex
    // pattern gives its message in aMessage.
    enum class TFindNextOutcome
    {
        Found,
        NotFound,
        Failed
    };
    struct TFindNextMatch
    {
        int CharPos = 0;
        int CharLen = 0;
        qint64 BytePos = 0;
        qint64 ByteLen = 0;
        QString Message;
    };
    // aFileNameOrUrl names the text in messages.
    TFindNextOutcome FindNext(const QByteArray& aText, qint64 aFromByte, bool aSkipEmptyAtFrom,
                              TFindNextMatch& aMatch, const QString& aFileNameOrUrl = QString());

    // Drops a file's row and, with aRemoveData, its results.
    void RemoveFileSearchResult(qint64 aEditorId, bool aRemoveData);

    // For tests and the application's own checks.
    const TZoFindResults& Results() const { return FResults; }
    TzoStringTree* ResultsTree() const { return FTree; }
    QLineEdit* FindEdit() const;
    QLineEdit* ReplaceEdit() const;
    QCheckBox* WordBox() const { return FChkWord; }
    QCheckBox* CaseBox() const { return FChkCase; }
    QCheckBox* RegExBox() const { return FChkRegEx; }
    QRadioButton* CurrentFileButton() const { return FRadCurrFile; }
    QRadioButton* OpenFilesButton() const { return FRadOpenFiles; }
    QAction* ReplaceSelectedAction() const { return FActReplaceSelected; }
    QAction* ReplaceFileAction() const { return FActReplaceFile; }
    QAction* ReplaceAllAction() const { return FActReplaceAll; }
    // The line that reports a bad pattern or a pattern too complex for some line.
    QString Message() const;
    TfraMsgPane* MsgPane() const;
    // No search task runs or waits, and no re-search of an edited file is queued.
    bool IsSearchSettled() const;
    // Runs a full search now, as "Go!" does.
    void FullSearch();
    // The focused row's match shown in its editor, as walking the list does.
    void ShowRowInEditor(TZoNodeId aNode);
    // The file's row (ZoNoNode when it has none) and the rows of its lines.
    TZoNodeId FileNode(qint64 aEditorId) const;
    // The line row's HTML, as it is drawn.
    QString RowHtml(TZoNodeId aNode) const;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    void CreateControls();
    IWorkSpace* Workspace() const;
    ICodeEditor* EditorById(qint64 aEditorId) const;
    TZoFindScope Scope() const;
    TZoFindOptions Options() const;
    std::string QueryUtf8() const;
    // The pattern of the controls; nullptr, with the message shown, when it does not compile.
    TZoFindPatternPtr BuildPattern();

    void ChooseTexts();
    void SearchAgain();
    void SearchFile(qint64 aEditorId);
    void FileSearched(TZoFileResultsPtr aResults, int aOrder);
    // Installs what the tasks delivered, a few milliseconds' worth per turn of the event
    // loop, in one tree update, so that a search of many files never blocks the user.
    void InstallIncoming();
    void InstallOne(TZoFileResultsPtr aResults, int aOrder);
    void SearchSettled();
    // The file's results for its editor's current text: searched again here when stale.
    TZoFileResults* CurrentResults(qint64 aEditorId);
    void InstallResults(TZoFileResultsPtr aResults, int aOrder);
    void ClearResults();
    void UpdateCaption();
    void ShowMessage(const QString& aText);
    void ReportLimit(const TZoFileResults& aFile);

    void SelectNextRow(bool aForward);
    void TreeChanged(TZoNodeId aNode);
    qint64 EditorOfNode(TZoNodeId aNode) const;
    bool IsLineNode(TZoNodeId aNode) const;

    void ReplaceSelected();
    void ReplaceSelectedFile();
    void ReplaceAll();
    // Replaces every match in the editor's current text as one undo step; false when the
    // pattern was too complex for it.
    bool ReplaceInFile(qint64 aEditorId);
    void UpdateReplaceState();

    void OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent);
    void OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent);
    void OnCodeEditorModified(const TEventCodeEditorModified& aEvent);
    void FlushEditedFiles();
    void CloseMsgPane();

    TServices FServices;
    TZoButtonedEdit* FEdtFind = nullptr;
    TZoButtonedEdit* FEdtReplace = nullptr;
    TzoChromeButton* FBtnGo = nullptr;
    QCheckBox* FChkPreviewReplace = nullptr;
    QCheckBox* FChkWord = nullptr;
    QCheckBox* FChkCase = nullptr;
    QCheckBox* FChkRegEx = nullptr;
    QRadioButton* FRadCurrFile = nullptr;
    QRadioButton* FRadOpenFiles = nullptr;
    TzoStringTree* FTree = nullptr;
    QLabel* FLblMessage = nullptr;
    QLabel* FLblConfirmReplace = nullptr;
    QAction* FActReplaceSelected = nullptr;
    QAction* FActReplaceFile = nullptr;
    QAction* FActReplaceAll = nullptr;

    // The editors of the current search, by id, in search order.
    std::vector<qint64> FSearchEditors;
    TZoFindResults FResults;
    TZoFindTasks* FTasks = nullptr;
    QPointer<TfraMsgPane> FMsgPane;
    std::vector<std::pair<TZoFileResultsPtr, int>> FIncoming;
    bool FInstallQueued = false;
    bool FSettlePending = false;
    // Edited files waiting for their re-search, coalesced to one per file per turn.
    std::vector<qint64> FEditedFiles;
    bool FFlushQueued = false;
};
