// The strip at the top of the main window: category buttons that drop the searchable
// command menu down, a few command buttons, and, on the right, the caret position and the
// encoding of the active code editor. Commands run by their id through the catalogue.
// Button states and labels follow editor events; nothing is polled.
#pragma once

#include "toolkit/BaseFrame.h"

#include <QList>

#include <functional>

class IMenuDataProvider;
class IWorkSpace;
class QAction;
class QLabel;
class QToolButton;
class TEventCodeEditorActivated;
class TEventCodeEditorBeforeClose;
class TEventCodeEditorModified;
class TEventCodeEditorSavedToFile;
class TEventGotoNextMainMenu;
class TEventMainMenuClosedUp;
class TEventMainMenuDroppedDown;
class TEventShowEditorPositionInfo;

class TfraMainToolbar final : public TfraBase
{
    Q_OBJECT

public:
    TfraMainToolbar(std::function<IMenuDataProvider*()> aCatalogue,
                    std::function<IWorkSpace*()> aWorkspace, QWidget* aParent);
    ~TfraMainToolbar() override;

    // btnMenu, then File, Edit, Select, Delete, HTML, Find, Navigation, View, Preview, Help.
    const QList<QToolButton*>& MenuButtons() const { return FMenuButtons; }
    int CurrentMenuButton() const { return FCurrentMenuButton; }
    QLabel* LineColLabel() const { return lblLineColTop; }
    QLabel* EncodingLabel() const { return lblEncodingTop; }
    QAction* UndoAction() const { return actUndo; }
    QAction* RedoAction() const { return actRedo; }
    QAction* WordWrapAction() const { return actToggleWordWrap; }
    QAction* FormatAction() const { return actFormatSrc; }

    // The category a menu button drops down: empty for all of them.
    static QString CategoryOf(const QToolButton& aButton);
    void MenuButtonClickHandler(QToolButton* aButton);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    QToolButton* AddMenuButton(const QString& aCaption, const QIcon& aIcon);
    QAction* AddCommandButton(const QIcon& aIcon, const QString& aCaption, QLatin1String aCmdId);
    void RunCommand(const QString& aCmdId);
    IWorkSpace* Workspace() const;
    // Caret position, encoding and the buttons' states from the active code editor; both
    // labels empty without one.
    void UpdateEditorInfo();
    void QueueEditorInfoUpdate();
    void FocusAfterMenuClosed();
    void SetMenuButtonDown(int aIndex, bool aDown);

    void OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent);
    void OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent);
    void OnCodeEditorModified(const TEventCodeEditorModified& aEvent);
    void OnCodeEditorSaved(const TEventCodeEditorSavedToFile& aEvent);
    void OnShowEditorPositionInfo(const TEventShowEditorPositionInfo& aEvent);
    void OnMainMenuDroppedDown(const TEventMainMenuDroppedDown& aEvent);
    void OnMainMenuClosedUp(const TEventMainMenuClosedUp& aEvent);
    void OnGotoNextMainMenu(const TEventGotoNextMainMenu& aEvent);

    const std::function<IMenuDataProvider*()> FCatalogue;
    const std::function<IWorkSpace*()> FWorkspace;
    QList<QToolButton*> FMenuButtons;
    int FCurrentMenuButton = -1;
    bool FInfoUpdateQueued = false;
    QAction* actSave;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actToggleWordWrap;
    QAction* actFormatSrc;
    QLabel* lblLineColTop;
    QLabel* lblEncodingTop;
};
