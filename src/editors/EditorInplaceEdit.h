// A code editor's side of the in-place value editors: Alt on a number or an HTML colour
// opens the window for it next to the caret, every value it sends replaces the symbol's
// text, and everything changed while it was open undoes in one step. The frame owns it;
// the control and the window are held by QPointer, since either may go first.
#pragma once

#include "editors/BaseInplaceEditForm.h"
#include "lang/TessCommon.h"

#include <QObject>
#include <QPointer>

class TzoCodeEditor;

class TEditorInplaceEdit final : public QObject, public IInplaceEditClient
{
    Q_OBJECT

public:
    TEditorInplaceEdit(TzoCodeEditor& aEditor, QObject* aParent);
    ~TEditorInplaceEdit() override;

    // Opens the window for the symbol at the caret; false when one is open already or the
    // caret is on no number or colour.
    bool Show();
    // Closes the open window; false when there is none.
    bool Close();
    TfrmBaseInplaceEdit* Window() const { return FWindow; }
    const TZoSymbolInfo& Symbol() const { return FSymbol; }

    // The window for aSymbol (nullptr for other kinds), its step chosen by the value: an
    // integer steps by 1 up to 100, else 10; a float by 10 above 100, 1 above 1, else 0.1.
    static TfrmBaseInplaceEdit* CreateForSymbol(const TZoSymbolInfo& aSymbol);

    // IInplaceEditClient
    void InplaceEditDone() override;
    void InplaceEditValueChanged(const QString& aNewValue, bool aFlag) override;

private:
    void SelectSymbol();
    void EndUndoGroup();

    QPointer<TzoCodeEditor> FEditor;
    QPointer<TfrmBaseInplaceEdit> FWindow;
    // Positions are absolute: 1-based code points, both ends included.
    TZoSymbolInfo FSymbol;
    // What the range holds since the last write; anything else there means the user typed
    // over it, and the window closes instead of writing.
    QString FLastWritten;
    bool FUndoOpen = false;
};
