// The bar above a code editor's text: "Edit in Popup", enabled while a node editor exists
// for the token at the caret. Each time it turns enabled its caption flashes red, so that
// the eye finds the button the moment the caret enters an element it can edit.
#pragma once

#include <QWidget>

class QAction;
class QToolButton;

class TEditorToolbar final : public QWidget
{
    Q_OBJECT

public:
    // aShowPopupEditor is the context menu's action; the bar's button runs it.
    TEditorToolbar(QAction* aShowPopupEditor, QWidget* aParent);

    QToolButton* PopupEditorButton() const { return FBtnShowPopupEditor; }
    // Enables or disables the action; a change from disabled to enabled flashes the caption.
    void SetPopupEditorAvailable(bool aAvailable);

private:
    QAction* FActShowPopupEditor;
    QToolButton* FBtnShowPopupEditor;
};
