/*
 * Runs one in-place edit at a time. Show parses the caret's line, creates a window for the
 * symbol's kind, selects the symbol and opens an undo group. Values from the window arrive in
 * InplaceEditValueChanged, which replaces the symbol only while its range still holds the last
 * text written there. InplaceEditDone ends the edit and the undo group. FSymbol and FLastWritten
 * must change together, since that check compares one with the other.
 */
#include "editors/EditorInplaceEdit.h"

#include "editors/HtmlColorInplaceEditForm.h"
#include "editors/NumberInplaceEditForm.h"
#include "editors/ZoCodeEditor.h"

#include <QLocale>

TEditorInplaceEdit::TEditorInplaceEdit(TzoCodeEditor& aEditor, QObject* aParent)
    : QObject(aParent), FEditor(&aEditor)
{}

TEditorInplaceEdit::~TEditorInplaceEdit()
{
    if (FWindow) {
        // The window hears nothing more from here; the group ends now.
        TfrmBaseInplaceEdit* window = FWindow;
        FWindow.clear();
        window->close();
    }
    EndUndoGroup();
}

TfrmBaseInplaceEdit* TEditorInplaceEdit::CreateForSymbol(const TZoSymbolInfo& aSymbol)
{
    switch (aSymbol.SymbolType) {
    case lstInteger: {
        bool ok = false;
        const long long value = QString::fromStdString(aSymbol.Symbol).toLongLong(&ok);
        auto* window = new TfrmNumberInplaceEdit();
        // Text that does not fit a long long counts as 0 and so steps by 1; 100 still steps by 1,
        // 101 by 10.
        window->SetStep((ok ? value : 0) <= 100 ? 1 : 10);
        return window;
    }
    case lstFloat: {
        bool ok = false;
        // The C locale reads the dot as the decimal point whatever the user's own locale says.
        const double value = QLocale::c().toDouble(QString::fromStdString(aSymbol.Symbol), &ok);
        auto* window = new TfrmNumberInplaceEdit();
        window->SetStep(!ok ? 0.1 : value > 100 ? 10 : value > 1 ? 1 : 0.1);
        return window;
    }
    case lstHtmlColor:
        return new TfrmHtmlColorInplaceEdit();
    default:
        return nullptr;
    }
}

void TEditorInplaceEdit::SelectSymbol()
{
    // The control wants a 0-based start and an end past the last character, so symbol positions 24
    // to 26 become 23 and 26.
    FEditor->SetSel_CharPos(FSymbol.StartPos - 1, FSymbol.EndPos, false);
}

bool TEditorInplaceEdit::Show()
{
    if (FWindow || !FEditor)
        return false;
    // Only the caret's line is read: a symbol never spans lines.
    const int caret = FEditor->GetCurrentPos_Char();
    const int line = FEditor->LineFromCharPosition(caret);
    const int lineStart = FEditor->BytePosToCharPos(FEditor->PositionFromLine(line));
    const int lineEnd = FEditor->BytePosToCharPos(FEditor->GetLineEndPosition(line));
    const std::string text = FEditor->GetTextRange_CharPos(lineStart, lineEnd).toStdString();
    if (text.empty())
        return false;
    TZoSymbolInfo symbol;
    // ParseSymbol gets the caret as a 1-based column: caret 25 on a line starting at 20 is column
    // 6.
    if (!symbol.ParseSymbol(text, caret - lineStart + 1))
        return false;
    // Columns within the line become positions in the whole text: with a line start of 20, columns
    // 4 to 6 become 24 to 26.
    symbol.StartPos += lineStart;
    symbol.EndPos += lineStart;
    TfrmBaseInplaceEdit* window = CreateForSymbol(symbol);
    if (!window)
        return false;
    FSymbol = symbol;
    FWindow = window;
    FLastWritten = QString::fromStdString(symbol.Symbol);
    SelectSymbol();
    FEditor->BeginUndoAction();
    FUndoOpen = true;
    const QPoint at = FEditor->GetCurrentPoint_LineTop(true);
    window->Show(at.x(), at.y(), FEditor->GetCurrentLinePixelHeight(), this, FLastWritten);
    return true;
}

bool TEditorInplaceEdit::Close()
{
    if (!FWindow)
        return false;
    // FWindow is left set here; InplaceEditDone clears it, and until it is cleared Show refuses to
    // open another window.
    FWindow->CloseEditor();
    return true;
}

void TEditorInplaceEdit::InplaceEditValueChanged(const QString& aNewValue, bool /*aFlag*/)
{
    if (!FEditor || FSymbol.StartPos < 1 || FSymbol.EndPos < FSymbol.StartPos)
        return;
    // The range no longer holds what was last written there: the user typed over it.
    if (FEditor->GetTextRange_CharPos(FSymbol.StartPos - 1, FSymbol.EndPos) != FLastWritten) {
        Close();
        return;
    }
    SelectSymbol();
    // A value that differs only in case, such as ff00aa for FF00AA, is not written.
    if (FLastWritten.compare(aNewValue, Qt::CaseInsensitive) == 0)
        return;
    FEditor->ReplaceSel(aNewValue);
    // Positions count code points, while a QString's size counts UTF-16 units, hence toUcs4. A
    // start of 24 and the new text 1000 give an end of 27.
    FSymbol.EndPos = FSymbol.StartPos + static_cast<int>(aNewValue.toUcs4().size()) - 1;
    FLastWritten = aNewValue;
    SelectSymbol();
}

void TEditorInplaceEdit::EndUndoGroup()
{
    // FUndoOpen lets one EndUndoAction answer the BeginUndoAction in Show, even when both
    // InplaceEditDone and the destructor come here.
    if (FUndoOpen && FEditor)
        FEditor->EndUndoAction();
    FUndoOpen = false;
}

void TEditorInplaceEdit::InplaceEditDone()
{
    FWindow.clear();
    EndUndoGroup();
    if (FEditor)
        FEditor->SetFocus(true);
}
