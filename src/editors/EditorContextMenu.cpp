/*
 * Builds the menu once in the constructor, then Popup sets the state of its entries from the
 * editor and clipboard each time before showing it. A chosen entry runs its handler; Copy, Cut and
 * Paste try RunCommand first and act on the control only when that gives false. The actions are
 * children of this object, while the menu is a child of the control.
 */
#include "editors/EditorContextMenu.h"

#include "editors/ZoCodeEditor.h"
#include "interfaces/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>

TEditorContextMenu::TEditorContextMenu(TzoCodeEditor& aEditor, THandlers aHandlers,
                                       QObject* aParent)
    : QObject(aParent), FEditor(aEditor), FHandlers(std::move(aHandlers)), FMenu(new QMenu(&aEditor))
{
    auto add = [this](const QString& aCaption, auto aProc) {
        auto* action = new QAction(aCaption, this);
        connect(action, &QAction::triggered, this, aProc);
        FMenu->addAction(action);
        return action;
    };
    // Calling an empty std::function throws, so an entry whose handler was not set does nothing
    // instead.
    auto run = [](const std::function<void()>& aProc) {
        if (aProc)
            aProc();
    };
    FActShowSearchableMenu = add(QStringLiteral("&Go to Menu Command..."),
                                 [this, run] { run(FHandlers.ShowSearchableMenu); });
    FActShowSearchableMenu->setShortcut(QKeySequence(Qt::Key_F10));
    FActMaximizeCodeEditor = add(QStringLiteral("&Maximize Code Editor"),
                                 [this, run] { run(FHandlers.MaximizeEditor); });
    FActMaximizeCodeEditor->setVisible(false);
    FActOpenFileAtCursor = add(QStringLiteral("&Go to File at Cursor"),
                               [this, run] { run(FHandlers.OpenFileAtCursor); });
    // Without the command catalogue (an editor on its own) the control does the same itself.
    auto command = [this](const QString& aId) {
        // An unset RunCommand gives false just like a command that was not run, so both end in the
        // control's own action.
        return FHandlers.RunCommand && FHandlers.RunCommand(aId);
    };
    FActCopy = add(QStringLiteral("&Copy"), [this, command] {
        if (!command(CmdId::EditCpy))
            FEditor.Copy();
    });
    FActCut = add(QStringLiteral("&Cut"), [this, command] {
        if (!command(CmdId::EditCut))
            FEditor.Cut();
    });
    FActPaste = add(QStringLiteral("&Paste"), [this, command] {
        if (!command(CmdId::EditPaste))
            FEditor.Paste();
    });
    FMenu->addSeparator();
    FActShowPopupEditor = add(QStringLiteral("Edit in Popup"),
                              [this, run] { run(FHandlers.ShowPopupEditor); });
    FActShowPopupEditor->setToolTip(QStringLiteral("Press [Ctrl + E]"));

    // Scintilla's built-in menu has to be off, and the policy is what makes Qt emit
    // customContextMenuRequested, the signal that leads to Popup.
    FEditor.Call(QsciScintillaBase::SCI_USEPOPUP, QsciScintillaBase::SC_POPUP_NEVER);
    FEditor.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&FEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint&) { Popup(); });
}

TEditorContextMenu::~TEditorContextMenu() = default;

void TEditorContextMenu::Popup()
{
    const bool hasSelection = !FEditor.GetSelectionEmpty();
    FActCopy->setEnabled(hasSelection);
    FActCut->setEnabled(hasSelection);
    // Only text counts: with nothing but an image on the clipboard, Paste stays disabled.
    FActPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    // Asked anew at each popup, since the caret may have moved; an unset handler hides the entry.
    FActOpenFileAtCursor->setVisible(FHandlers.ParsedFileNameAtCursor &&
                                     !FHandlers.ParsedFileNameAtCursor().isEmpty());
    FMenu->popup(QCursor::pos());
}
