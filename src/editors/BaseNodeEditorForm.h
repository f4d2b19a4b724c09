// A node editor: a modal form that edits one source token through fields instead of text.
// The code editor hands it the token's text; the form reports new text as the user changes
// the fields (the editor writes it into its text at once) and reports the original text
// again on Cancel. Escape closes it keeping what was applied.
#pragma once

#include "toolkit/BaseForm.h"

#include <QString>

#include <functional>

class QDialog;
class TZoToken;

// New text for the token; aEventId names the change ("_RevertChange" for Cancel).
using TNodeEditorNotify =
    std::function<void(const QString& aNewText, const QString& aEventId, bool aIsVisibleChange)>;

class TfrmBaseNodeEditor : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmBaseNodeEditor(QWidget* aParent);
    ~TfrmBaseNodeEditor() override;

    // Keeps the handler, takes the text, runs modally; true when closed with OK.
    virtual bool ShowNodeEditor(const QString& aEditingText, const TZoToken* aEditingToken,
                                TNodeEditorNotify aEventHandler, QWidget* aParentForm);
    // Frees the form.
    void ReleaseNodeEditor();
    virtual QString GetDocumentationUrl() const = 0;

protected:
    virtual void AssignEditingText(const QString& aText, const TZoToken* aToken);
    // Builds FNewText from the fields and reports it when it differs from the original.
    void ApplyChange(bool aFlag, const QString& aEventId);
    // After a change was reported: reports the original text again.
    void RevertChange();
    virtual void BuildNewText() {}
    // Runs the form modally; tests replace it.
    virtual bool RunModal();
    void keyPressEvent(QKeyEvent* aEvent) override;

    QString FOriginalText;
    QString FNewText;

private:
    TNodeEditorNotify FEventHandler;
    bool FChanged = false;
    // The text last reported, once FChanged.
    QString FLastReported;
    QDialog* FDialog = nullptr;
};
