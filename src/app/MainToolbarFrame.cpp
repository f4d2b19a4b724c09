/*
 * Builds a row of buttons and labels and keeps them in step with the active code editor and the
 * drop-down menu. A menu button's caption, stripped of its ampersand, is the category it asks the
 * menu for, and its place in FMenuButtons is its index. Dropped-down and closed-up events, rather
 * than the clicks, set FCurrentMenuButton, the one record of which button's menu is open. Most
 * editor events only queue a refresh, and UpdateEditorInfo then reads everything afresh from the
 * workspace. The catalogue and the workspace are looked up at each use, and either may be absent.
 */
#include "app/MainToolbarFrame.h"

#include "app/GlobalModule.h"
#include "commands/AppMainMenuForm.h"
#include "interfaces/CommandIds.h"
#include "commands/ZoCmd.h"
#include "commands/ZoCmdList.h"
#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileEncodingUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IMenuDataProvider.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/ZoStyleControlsUtil.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// Without the shared image module the icon is empty, so the toolbar can still be built.
QIcon ToolbarIcon(const char* aName)
{
    TdmGlobal* images = TdmGlobal::Inst();
    return images ? images->Icon(QString::fromLatin1(aName)) : QIcon();
}

} // namespace

TfraMainToolbar::TfraMainToolbar(std::function<IMenuDataProvider*()> aCatalogue,
                                 std::function<IWorkSpace*()> aWorkspace, QWidget* aParent)
    : TfraBase(aParent), FCatalogue(std::move(aCatalogue)), FWorkspace(std::move(aWorkspace))
{
    setObjectName(QStringLiteral("fraMainToolbar"));
    // The layout comes first because AddMenuButton and AddCommandButton append to layout(), and
    // the order of the calls below is the order on screen.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 8, 2);
    layout->setSpacing(2);

    // The empty caption makes this the button for all categories, at index 0; File follows at 1
    // and Help ends the row at 10.
    AddMenuButton(QString(), ToolbarIcon("menu"))->setToolTip(QStringLiteral("All Commands"));
    for (const char* caption : {"&File", "&Edit", "&Select", "&Delete", "&HTML", "F&ind",
                                "&Navigation", "&View", "&Preview", "He&lp"})
        AddMenuButton(QString::fromLatin1(caption), QIcon());
    layout->addSpacing(12);

    actSave = AddCommandButton(ToolbarIcon("save"), QStringLiteral("Save"), CmdId::FileSave);
    actUndo = AddCommandButton(ToolbarIcon("undo"), QStringLiteral("Undo"), CmdId::EditUndo);
    actRedo = AddCommandButton(ToolbarIcon("redo"), QStringLiteral("Redo"), CmdId::EditRedo);
    actToggleWordWrap = AddCommandButton(ToolbarIcon("word-wrap"),
                                         QStringLiteral("Toggle Line Wrapping"),
                                         CmdId::ViewTogLineWrap);
    // Checkable, because setChecked() in UpdateEditorInfo has no effect on an action that is not.
    actToggleWordWrap->setCheckable(true);
    actFormatSrc = AddCommandButton(ToolbarIcon("format-source"), QStringLiteral("Auto Format"),
                                    CmdId::EditFmtCode);
    layout->addStretch(1);

    lblLineColTop = new QLabel(this);
    lblLineColTop->setObjectName(QStringLiteral("lblLineColTop"));
    lblLineColTop->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter picks up the mouse release.
    lblLineColTop->installEventFilter(this);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    lblEncodingTop = new QLabel(this);
    lblEncodingTop->setObjectName(QStringLiteral("lblEncodingTop"));
    separator->setObjectName(QStringLiteral("SplitEditorInfoTop"));
    layout->addWidget(lblEncodingTop);
    layout->addWidget(separator);
    layout->addWidget(lblLineColTop);

    // Subscribed only now that the actions and labels exist, since the handlers reach them without
    // a null check.
    Subscribe(&TfraMainToolbar::OnCodeEditorActivated);
    Subscribe(&TfraMainToolbar::OnCodeEditorBeforeClose);
    Subscribe(&TfraMainToolbar::OnCodeEditorModified);
    Subscribe(&TfraMainToolbar::OnCodeEditorSaved);
    Subscribe(&TfraMainToolbar::OnShowEditorPositionInfo);
    Subscribe(&TfraMainToolbar::OnMainMenuDroppedDown);
    Subscribe(&TfraMainToolbar::OnMainMenuClosedUp);
    Subscribe(&TfraMainToolbar::OnGotoNextMainMenu);
    UpdateEditorInfo();
}

TfraMainToolbar::~TfraMainToolbar() = default;

QToolButton* TfraMainToolbar::AddMenuButton(const QString& aCaption, const QIcon& aIcon)
{
    auto* button = new QToolButton(this);
    // "&File": the underlined letter with Alt drops the menu down.
    button->setText(aCaption);
    button->setIcon(aIcon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    // CategoryOf reads the button's text, so setText has to come before this: "F&ind" gives
    // "btnFind", while the empty caption gets a name of its own.
    button->setObjectName(aCaption.isEmpty() ? QStringLiteral("btnMenu")
                                             : QStringLiteral("btn") + CategoryOf(*button));
    connect(button, &QToolButton::clicked, this,
            [this, button] { MenuButtonClickHandler(button); });
    // Lets eventFilter see the pointer enter the button, which moves an open menu from one
    // category to the next.
    button->installEventFilter(this);
    layout()->addWidget(button);
    FMenuButtons.append(button);
    return button;
}

QAction* TfraMainToolbar::AddCommandButton(const QIcon& aIcon, const QString& aCaption,
                                           QLatin1String aCmdId)
{
    const QString id(aCmdId);
    // The hint names the shortcut the catalogue runs the command by, so the two never part.
    QString hint = aCaption;
    IMenuDataProvider* catalogue = FCatalogue ? FCatalogue() : nullptr;
    // The hint is put together once, here. With no catalogue, no command list, no such command or
    // no shortcut it is the bare caption; a shortcut text of "Ctrl+S" turns "Save" into "Save
    // [Ctrl+S]".
    const TZoCmd* cmd = catalogue && catalogue->GetCmdList() ? catalogue->GetCmdList()->GetCmdByName(id)
                                                             : nullptr;
    if (const QString shortcut = cmd ? cmd->GetShortCutText() : QString(); !shortcut.isEmpty())
        hint += QStringLiteral(" [") + shortcut + QLatin1Char(']');
    auto* action = new QAction(aIcon, hint, this);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // Neither a click nor the Tab key moves the keyboard focus here, so the editor keeps it while
    // the command runs.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return action;
}

QString TfraMainToolbar::CategoryOf(const QToolButton& aButton)
{
    return aButton.text().trimmed().remove(QLatin1Char('&'));
}

// The refresh comes after the command, and also when there is no catalogue. Qt flips the checkable
// word-wrap action by itself on a click, and reading the editor again sets it back to the real
// state.
void TfraMainToolbar::RunCommand(const QString& aCmdId)
{
    IMenuDataProvider* catalogue = FCatalogue ? FCatalogue() : nullptr;
    if (TZoCmdList* commands = catalogue ? catalogue->GetCmdList() : nullptr)
        RunGuarded(QStringLiteral("a toolbar command"),
                   [&] { commands->ExecCmd(aCmdId); });
    UpdateEditorInfo();
}

IWorkSpace* TfraMainToolbar::Workspace() const
{
    return FWorkspace ? FWorkspace() : nullptr;
}

// Shared by clicks, the hover timer and the step to the next menu. FCurrentMenuButton is not
// touched here; it changes when the dropped-down event arrives.
void TfraMainToolbar::MenuButtonClickHandler(QToolButton* aButton)
{
    IMenuDataProvider* catalogue = FCatalogue ? FCatalogue() : nullptr;
    if (!catalogue) {
        // The click has already checked the button, and with no menu to open no closed-up event
        // would release it.
        aButton->setChecked(false);
        return;
    }
    TfrmAppMainMenu::Inst(*catalogue).ShowAtScreenPoint(aButton, -1, -1, CategoryOf(*aButton));
}

bool TfraMainToolbar::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == lblLineColTop && aEvent->type() == QEvent::MouseButtonRelease) {
        IWorkSpace* workspace = Workspace();
        if (ICodeEditor* editor = workspace ? workspace->GetActiveCodeEditor() : nullptr)
            RunGuarded(QStringLiteral("going to a line"), [editor] { editor->ShowGotoLineDlg(); });
        // The release is consumed even when there is no editor to ask for a line.
        return true;
    }
    auto* button = qobject_cast<QToolButton*>(aWatched);
    if (aEvent->type() == QEvent::Enter && button && FMenuButtons.contains(button)) {
        const TfrmAppMainMenu* menu = TfrmAppMainMenu::Existing();
        // Hovering only switches a menu that is already down; with none open, it takes a click.
        // The 100 ms wait keeps a pointer merely crossing a button from opening its menu, as the
        // button must still be under the pointer when the time is up. The QPointer covers a button
        // destroyed meanwhile, and passing this as context drops the call if the toolbar goes.
        if (menu && menu->IsDroppedDown())
            QTimer::singleShot(100, this, [this, target = QPointer<QToolButton>(button)] {
                if (target && QApplication::widgetAt(QCursor::pos()) == target)
                    MenuButtonClickHandler(target);
            });
    }
    return TfraBase::eventFilter(aWatched, aEvent);
}

void TfraMainToolbar::UpdateEditorInfo()
{
    IWorkSpace* workspace = Workspace();
    ICodeEditor* editor = workspace ? workspace->GetActiveCodeEditor() : nullptr;
    // Without an editor Undo, Redo and Auto Format are disabled and word wrap is unchecked; Save
    // is left as it is.
    actUndo->setEnabled(editor && editor->CanUndo());
    actRedo->setEnabled(editor && editor->CanRedo());
    actFormatSrc->setEnabled(editor != nullptr);
    actToggleWordWrap->setChecked(editor && editor->IsLineWrappingOn());
    if (!editor) {
        lblLineColTop->clear();
        lblEncodingTop->clear();
        return;
    }
    const QPoint pos = editor->GetCurrentLineAndCol();
    // The point carries the line in x and the column in y, so (12, 5) shows as "12:5".
    lblLineColTop->setText(QStringLiteral("%1:%2").arg(pos.x()).arg(pos.y()));
    lblEncodingTop->setText(editor->GetFileOriginalEncoding().Name);
}

void TfraMainToolbar::QueueEditorInfoUpdate()
{
    // After the event's turn: a closing editor is gone by then, a new one is in place.
    ProcQueue::EnqueueOnce(
        FInfoUpdateQueued, [this] { UpdateEditorInfo(); }, *this);
}

void TfraMainToolbar::OnCodeEditorActivated(const TEventCodeEditorActivated&)
{
    // The workspace learns the active editor from this same event, and the toolbar, made
    // first, hears it first: read now, the bar would show the tab switched away from.
    QueueEditorInfoUpdate();
}

void TfraMainToolbar::OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose&)
{
    QueueEditorInfoUpdate();
}

void TfraMainToolbar::OnCodeEditorModified(const TEventCodeEditorModified&)
{
    QueueEditorInfoUpdate();
}

void TfraMainToolbar::OnCodeEditorSaved(const TEventCodeEditorSavedToFile&)
{
    QueueEditorInfoUpdate();
}

// Refreshes at once instead of queueing. The event's editor only decides whether to refresh; the
// values shown come from the workspace's active editor.
void TfraMainToolbar::OnShowEditorPositionInfo(const TEventShowEditorPositionInfo& aEvent)
{
    if (aEvent.Editor())
        UpdateEditorInfo();
}

// An index outside the list is ignored. The callers rely on this, passing -1 for "no button"
// without testing it first.
void TfraMainToolbar::SetMenuButtonDown(int aIndex, bool aDown)
{
    if (aIndex < 0 || aIndex >= FMenuButtons.size())
        return;
    TZoStyleControlsUtil::SetDownWithoutCallingClick(FMenuButtons[aIndex], aDown);
}

void TfraMainToolbar::OnMainMenuDroppedDown(const TEventMainMenuDroppedDown& aEvent)
{
    auto* anchor = qobject_cast<QToolButton*>(aEvent.AnchorControl());
    const int index = anchor ? int(FMenuButtons.indexOf(anchor)) : -1;
    // A menu anchored elsewhere gives -1 and changes nothing. For the button already current, the
    // click that reopened its menu may have unchecked it, so it is pressed again. Otherwise the
    // old button is released first: going from File to Edit releases 1, presses 2 and records 2.
    if (index < 0 || index == FCurrentMenuButton) {
        SetMenuButtonDown(index, true);
        return;
    }
    SetMenuButtonDown(FCurrentMenuButton, false);
    SetMenuButtonDown(index, true);
    FCurrentMenuButton = index;
}

void TfraMainToolbar::OnMainMenuClosedUp(const TEventMainMenuClosedUp&)
{
    SetMenuButtonDown(FCurrentMenuButton, false);
    // Back to -1, so that OnGotoNextMainMenu does nothing until a menu drops down again.
    FCurrentMenuButton = -1;
    FocusAfterMenuClosed();
}

// The workspace gets the focus when nothing has it, or when it sits on a widget inside this
// toolbar or inside the menu.
void TfraMainToolbar::FocusAfterMenuClosed()
{
    QWidget* focused = QApplication::focusWidget();
    const TfrmAppMainMenu* menu = TfrmAppMainMenu::Existing();
    const bool inMenu = focused && menu && menu->isAncestorOf(focused);
    // A dialog a command opened keeps the focus.
    if (focused && !isAncestorOf(focused) && !inMenu)
        return;
    if (IWorkSpace* workspace = Workspace())
        workspace->FocusWorkspace();
}

void TfraMainToolbar::OnGotoNextMainMenu(const TEventGotoNextMainMenu& aEvent)
{
    if (FCurrentMenuButton < 0)
        return;
    const int count = int(FMenuButtons.size());
    // Going back adds count - 1 rather than subtracting 1, which keeps the left side of % from
    // going negative. With 11 buttons, back from 0 is (0 + 10) % 11 = 10, and forward from 10 is
    // 11 % 11 = 0, so the row wraps at both ends.
    const int next = (FCurrentMenuButton + (aEvent.IsGoingForward() ? 1 : count - 1)) % count;
    MenuButtonClickHandler(FMenuButtons[next]);
}
