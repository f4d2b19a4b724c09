// The context menu of a code editor's control, with its actions: the searchable menu, the
// clipboard commands (through the command catalogue), going to the file named at the caret
// and the popup editor, which the editor's toolbar shows too. The editor that owns it says
// what each action does; the menu only shows them in the state the moment asks for.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class TzoCodeEditor;

class TEditorContextMenu final : public QObject
{
    Q_OBJECT

public:
    struct THandlers
    {
        std::function<void()> ShowSearchableMenu;
        std::function<void()> MaximizeEditor;
        std::function<void()> OpenFileAtCursor;
        // The file name at the caret; the action shows only when there is one.
        std::function<QString()> ParsedFileNameAtCursor;
        std::function<void()> ShowPopupEditor;
        // Runs the catalogue's command; false when it was not run.
        std::function<bool(const QString& aCommandId)> RunCommand;
    };

    // Takes over aEditor's context menu; aEditor must outlive the menu's owner's use of it.
    TEditorContextMenu(TzoCodeEditor& aEditor, THandlers aHandlers, QObject* aParent = nullptr);
    ~TEditorContextMenu() override;

    // The toolbar's button carries it too; its owner keeps it enabled only while there is a
    // node editor for the token at the caret.
    QAction* ShowPopupEditorAction() const { return FActShowPopupEditor; }
    // Shows the menu at the mouse, its entries enabled for the selection and clipboard.
    void Popup();

private:
    TzoCodeEditor& FEditor;
    THandlers FHandlers;
    QMenu* FMenu;
    QAction* FActShowSearchableMenu = nullptr;
    QAction* FActCopy = nullptr;
    QAction* FActCut = nullptr;
    QAction* FActPaste = nullptr;
    QAction* FActOpenFileAtCursor = nullptr;
    QAction* FActMaximizeCodeEditor = nullptr;
    QAction* FActShowPopupEditor = nullptr;
};
