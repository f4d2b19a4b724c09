// The life of the workspace's panels as tabs: which panel was activated last, switching
// between tabs, their captions, and closing a panel, which asks it first and frees it
// with its editor frame only when it agrees.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class TWorkspaceSite;
class TZoDockPanel;

class TWorkspaceTabs final : public QObject
{
    Q_OBJECT

public:
    // aSite must outlive this object.
    TWorkspaceTabs(TWorkspaceSite& aSite, QObject* aParent);

    // Told about every frame that leaves with its panel, before the frame is freed.
    void SetOnDiscard(std::function<void(QWidget* aInnerCtrl)> aOnDiscard)
    {
        FOnDiscard = std::move(aOnDiscard);
    }

    // The editor panel that last had the focus or became the current tab, while it is
    // still in the site.
    TZoDockPanel* LastActivated() const;

    // Asks the panel, then lets its editor clean up and frees both; false, nothing
    // changed, when it refuses.
    bool ClosePanel(TZoDockPanel* aPanel);
    // Takes the panel out and frees it on a later turn, without asking it.
    void Discard(TZoDockPanel* aPanel);
    // Closes every document panel but aPanel, in walk order; each may refuse and stay.
    void CloseAllExceptOne(TZoDockPanel* aPanel);
    // Asks every panel from the last to the first; the first refusal answers false.
    bool QueryCloseAll();

    // The main area's tabs, wrapping around at either end.
    void ActivateNext();
    void ActivatePrevious();
    // Past the last tab means the last tab; aFocus gives its editor the focus.
    void ActivateByIndex(int aIndex, bool aFocus);

    // Every document tab shows its file's name (TDocumentNames: with the folders that tell
    // it from another open file of the same name), " [read-only]" when its file was opened
    // read-only, and " *" while its editor has unsaved changes.
    void UpdateCaptions();
    // What the window title says of a document panel's file: its name as its tab shows it,
    // "*" while it has unsaved changes, " [read-only]" when opened read-only. Empty without
    // an editor.
    QString TitleOf(const TZoDockPanel* aPanel) const;
    // aFileName's name among the open documents' files, as a tab would show it.
    QString NameOf(const QString& aFileName) const;
    void QueueUpdateCaptions();

private:
    // The document panels that hold an editor, in walk order.
    QList<TZoDockPanel*> DocumentPanels() const;
    static QStringList FileNamesOf(const QList<TZoDockPanel*>& aPanels);
    void PanelActivated(TZoDockPanel* aPanel);
    void FocusMoved(QWidget* aNow);
    // Index of the showing tab of the main area, -1 for none.
    int ShowingMainTab() const;

    TWorkspaceSite& FSite;
    QPointer<TZoDockPanel> FLastActivated;
    std::function<void(QWidget*)> FOnDiscard;
    bool FCaptionsQueued = false;
};
