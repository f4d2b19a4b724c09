// The find window's replacing: one line's, one file's or every file's matches, each file as
// one undo step over exactly the spans the list shows.
#include "editors/FindReplaceForm.h"

#include "editors/FindTasks.h"
#include "interfaces/ICodeEditor.h"
#include "toolkit/ZoButtonedEdit.h"
#include "toolkit/ZoStringTree.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// The edit texts are copied into the byte arrays, so the result no longer depends on aEdits.
// Positions and lengths stay in UTF-8 bytes of the text the edits were planned on.
TEditorByteEdits ToEditorEdits(const std::vector<TZoTextEdit>& aEdits)
{
    TEditorByteEdits edits;
    edits.reserve(static_cast<qsizetype>(aEdits.size()));
    for (const TZoTextEdit& edit : aEdits)
        edits.push_back({edit.BytePos, edit.ByteLen,
                         QByteArray(edit.Text.data(), static_cast<qsizetype>(edit.Text.size()))});
    return edits;
}

} // namespace

// ---- Replacing
// -----------------------------------------------------------------------------------

void TfrmFindReplace::UpdateReplaceState()
{
    // An empty replacement text turns all three actions off and greys the confirm label.
    const bool hasReplacement = !FEdtReplace->text().isEmpty();
    const TZoNodeId focused = FTree->FocusedNode();
    const bool selected = focused != ZoNoNode && FTree->IsSelected(focused);
    // Stricter than the two below: the focused row must also be selected and be a line row,
    // because ReplaceSelected works on the line of the focused row.
    FActReplaceSelected->setEnabled(hasReplacement && selected && IsLineNode(focused));
    // Offered while there is something to replace, so that a click with no row selected
    // is told why nothing happened instead of meeting a button that seems dead.
    FActReplaceFile->setEnabled(hasReplacement && FResults.MatchingLineCount() > 0);
    FActReplaceAll->setEnabled(hasReplacement && FResults.MatchingLineCount() > 0);
    QPalette palette = FLblConfirmReplace->palette();
    palette.setColor(QPalette::WindowText, hasReplacement
                                               ? QApplication::palette().color(QPalette::WindowText)
                                               : QColor(128, 128, 128));
    FLblConfirmReplace->setPalette(palette);
}

void TfrmFindReplace::ReplaceSelected()
{
    // A file row or no row at all ends here without a message.
    const TZoNodeId node = FTree->FocusedNode();
    if (!IsLineNode(node))
        return;
    const qint64 id = EditorOfNode(node);
    const TZoFileResults* file = FResults.ByEditorId(id);
    ICodeEditor* editor = EditorById(id);
    // A line row's position under its file row is its index in Result.Lines; the check below
    // covers a row that lies past the end of the list.
    const int index = static_cast<int>(FTree->Nodes().Index(node));
    if (!file || !editor || index >= file->LineCount())
        return;
    // The row supplies only the line number. The spans are planned afresh below from the controls'
    // current pattern and the editor's current text.
    const int lineNo = file->Result.Lines[static_cast<std::size_t>(index)].LineNo;
    const TZoFindPatternPtr pattern = BuildPattern();
    if (!pattern)
        return;
    try {
        const TZoReplacement replacement(*pattern, FEdtReplace->text().toStdString());
        // That line of the text as it stands now, not the row's copy of it.
        const TEditorTextSnapshot snapshot = editor->GetTextSnapshot();
        std::vector<TZoTextEdit> edits;
        // A view into snapshot.Utf8 and not a copy, so the snapshot has to outlive the planning.
        const std::string_view text(snapshot.Utf8.constData(),
                                    static_cast<std::size_t>(snapshot.Utf8.size()));
        if (PlanLineReplacements(*pattern, replacement, text, lineNo, edits) ==
            TZoFindStatus::LimitHit) {
            ShowMessage(QStringLiteral("The pattern is too complex for line %1 of %2.")
                            .arg(lineNo + 1)
                            .arg(file->FileNameOrUrl));
            return;
        }
        // The byte offsets hold only for the text of this snapshot, so its revision goes along
        // with them.
        editor->ReplaceTextSpans(snapshot.Revision, ToEditorEdits(edits));
    } catch (const EZoFindError& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TfrmFindReplace::ReplaceSelectedFile()
{
    const TZoNodeId focused = FTree->FocusedNode();
    // Id 0 stands for no file, as EditorOfNode gives for no row. A focused row that is not
    // selected does not count as a choice.
    qint64 id = focused != ZoNoNode && FTree->IsSelected(focused) ? EditorOfNode(focused) : 0;
    // A list of one file (the current file's search) leaves no file to choose.
    if (!FResults.ByEditorId(id) && FResults.Files().size() == 1)
        id = FResults.Files().front()->EditorId;
    const TZoFileResults* file = FResults.ByEditorId(id);
    if (!file) {
        ShowMessage(QStringLiteral("Nothing was replaced: select a file or one of its lines in "
                                   "the list first."));
        return;
    }
    if (!FServices.Confirm(QStringLiteral("Confirm to replace in ") + file->FileNameOrUrl +
                                    QStringLiteral("?")))
        return;
    // Only the id is carried past the question. ReplaceInFile looks the editor up again and does
    // nothing when there is none.
    ReplaceInFile(id);
}

void TfrmFindReplace::ReplaceAll()
{
    if (FResults.IsEmpty() ||
        !FServices.Confirm(QStringLiteral("Confirm to replace in all files?")))
        return;
    // The ids are copied first, so the loop does not walk the result list while the replaces
    // change the editors those results describe.
    std::vector<qint64> ids;
    for (const TZoFileResultsPtr& file : FResults.Files())
        ids.push_back(file->EditorId);
    // A false from one file does not stop the others.
    for (qint64 id : ids)
        ReplaceInFile(id);
}

// Plans all edits on one snapshot and applies them in a single call, so a failure on the way
// leaves the text as it was. A missing editor counts as success, there being nothing to replace; a
// pattern or replacement that raises an error gives false, like a reached limit.
bool TfrmFindReplace::ReplaceInFile(qint64 aEditorId)
{
    ICodeEditor* editor = EditorById(aEditorId);
    if (!editor)
        return true;
    const TZoFindPatternPtr pattern = BuildPattern();
    if (!pattern)
        return false;
    try {
        const TZoReplacement replacement(*pattern, FEdtReplace->text().toStdString());
        const TEditorTextSnapshot snapshot = editor->GetTextSnapshot();
        const std::string_view text(snapshot.Utf8.constData(),
                                    static_cast<std::size_t>(snapshot.Utf8.size()));
        std::vector<TZoTextEdit> edits;
        int32_t limitLine = -1;
        // Matched as the list matches them, so only the spans it shows change.
        if (PlanReplacements(*pattern, replacement, text, edits, &limitLine) ==
            TZoFindStatus::LimitHit) {
            ShowMessage(
                QStringLiteral(
                    "The pattern is too complex for line %1 of %2; nothing was replaced there.")
                    .arg(limitLine + 1)
                    .arg(editor->GetFileNameOrUrl()));
            return false;
        }
        editor->ReplaceTextSpans(snapshot.Revision, ToEditorEdits(edits));
        return true;
    } catch (const EZoFindError& e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
}
