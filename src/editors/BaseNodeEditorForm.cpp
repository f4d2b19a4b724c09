/*
 * Hosts the form in a modal dialog built on the stack and reports text changes through the
 * handler. ShowNodeEditor stores the handler and the text before RunModal blocks; meanwhile
 * ApplyChange reports edits and Cancel goes through RevertChange.
 */
#include "editors/BaseNodeEditorForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseNodeEditor::TfrmBaseNodeEditor(QWidget* aParent) : TfrmBase(aParent, Qt::Widget) {}

TfrmBaseNodeEditor::~TfrmBaseNodeEditor() = default;

void TfrmBaseNodeEditor::AssignEditingText(const QString& aText, const TZoToken* /*aToken*/)
{
    FOriginalText = aText;
}

bool TfrmBaseNodeEditor::ShowNodeEditor(const QString& aEditingText, const TZoToken* aEditingToken,
                                        TNodeEditorNotify aEventHandler, QWidget* /*aParentForm*/)
{
    FEventHandler = std::move(aEventHandler);
    AssignEditingText(aEditingText, aEditingToken);
    return RunModal();
}

bool TfrmBaseNodeEditor::RunModal()
{
    // The form's own parent becomes the dialog's parent, so it must be read before setParent moves
    // the form into the dialog.
    QDialog dialog(parentWidget());
    FDialog = &dialog;
    auto* layout = new QVBoxLayout(&dialog);
    setParent(&dialog, Qt::Widget);
    layout->addWidget(this);
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [this, &dialog] {
        RevertChange();
        dialog.reject();
    });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog deletes its children when it leaves scope, so the form is taken out first. It has
    // no parent from here on, and ReleaseNodeEditor frees it.
    setParent(nullptr);
    FDialog = nullptr;
    return accepted;
}

void TfrmBaseNodeEditor::keyPressEvent(QKeyEvent* aEvent)
{
    // Escape keeps what was applied.
    if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier && FDialog) {
        // Handled here because QDialog would take Escape as a rejection; accepting makes RunModal
        // return true.
        FDialog->accept();
        return;
    }
    TfrmBase::keyPressEvent(aEvent);
}

void TfrmBaseNodeEditor::ReleaseNodeEditor()
{
    deleteLater();
}

// With the original "10", building "10" reports nothing, "12" is reported, a second "12" is
// dropped, and "10" is then reported because it differs from "12".
void TfrmBaseNodeEditor::ApplyChange(bool /*aFlag*/, const QString& aEventId)
{
    BuildNewText();
    // Against what the text is now, not what it was: a field changed and changed back must
    // bring the original text back.
    const QString& shown = FChanged ? FLastReported : FOriginalText;
    if (FNewText == shown)
        return;
    FChanged = true;
    FLastReported = FNewText;
    if (FEventHandler)
        FEventHandler(FNewText, aEventId, true);
}

void TfrmBaseNodeEditor::RevertChange()
{
    // FChanged stays set even when the fields are back at the original, so Cancel then reports
    // that text once more.
    if (FChanged && FEventHandler)
        FEventHandler(FOriginalText, QStringLiteral("_RevertChange"), true);
}
