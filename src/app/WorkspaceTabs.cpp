/*
 * Keeps track of which panel was used last, switches and names the tabs, and takes panels down.
 * The site's signals and the application's focus changes both feed FLastActivated, while switching
 * and closing work on panel lists fetched from the site at each call. A close runs in a fixed
 * order: ask the panel, let its editor close, then Discard tells the listener, forgets the panel,
 * detaches it and frees it later. Captions are rebuilt together, because the name shown for one
 * file depends on the other open files.
 */
#include "app/WorkspaceTabs.h"

#include "app/DocumentNames.h"
#include "app/WorkspaceSite.h"
#include "app/ZoDockPanel.h"
#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "interfaces/IGenericEditor.h"

#include <QApplication>

#include <algorithm>

namespace {

// isAncestorOf is false for the widget itself, so equality is tested separately.
bool HoldsFocus(const QWidget* aWidget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == aWidget || aWidget->isAncestorOf(focus));
}

} // namespace

TWorkspaceTabs::TWorkspaceTabs(TWorkspaceSite& aSite, QObject* aParent)
    : QObject(aParent), FSite(aSite)
{
    connect(&FSite, &TWorkspaceSite::panelCloseRequested, this, [this](TZoDockPanel* aPanel) {
        RunGuarded(QStringLiteral("closing a tab"), [&] { ClosePanel(aPanel); });
    });
    connect(&FSite, &TWorkspaceSite::panelActivated, this, [this](TZoDockPanel* aPanel) {
        RunGuarded(QStringLiteral("activating a tab"), [&] { PanelActivated(aPanel); });
    });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* aNow) { FocusMoved(aNow); });
}

TZoDockPanel* TWorkspaceTabs::LastActivated() const
{
    // The QPointer clears only when the panel is destroyed. A detached panel lives on until its
    // deferred delete, so the site is asked as well.
    return FLastActivated && FSite.Panels().contains(FLastActivated.data()) ? FLastActivated.data()
                                                                            : nullptr;
}

void TWorkspaceTabs::FocusMoved(QWidget* aNow)
{
    // The nearest enclosing panel decides, even if it is not recorded: focus in a panel without an
    // inner control leaves the last editor panel remembered. A null aNow, as when the application
    // loses focus, changes nothing either.
    for (QWidget* w = aNow; w; w = w->parentWidget())
        if (auto* panel = qobject_cast<TZoDockPanel*>(w)) {
            if (panel->InnerCtrl() && FSite.Panels().contains(panel))
                FLastActivated = panel;
            return;
        }
}

void TWorkspaceTabs::PanelActivated(TZoDockPanel* aPanel)
{
    FLastActivated = aPanel;
    QWidget* inner = aPanel->InnerCtrl();
    // Focus already inside the frame stays with the child that has it; calling SetFocus then could
    // move it elsewhere in the editor.
    if (!inner || !inner->isVisible() || HoldsFocus(inner))
        return;
    if (IGenericEditor* editor = aPanel->Editor())
        editor->SetFocus();
}

void TWorkspaceTabs::Discard(TZoDockPanel* aPanel)
{
    // The listener must run first, while the frame is still in place and its pointer valid.
    if (FOnDiscard && aPanel->InnerCtrl())
        FOnDiscard(aPanel->InnerCtrl());
    if (FLastActivated == aPanel)
        FLastActivated = nullptr;
    FSite.DetachPanel(aPanel);
    // Later, not now: closing may have been asked from inside the frame's own handlers.
    aPanel->deleteLater();
}

bool TWorkspaceTabs::ClosePanel(TZoDockPanel* aPanel)
{
    QPointer<TZoDockPanel> panel(aPanel);
    // The order of the tests matters: QueryClose can run code that destroys the panel, so the
    // pointer is tested again after it. A null aPanel also ends here with false.
    if (!panel || !panel->QueryClose() || !panel)
        return false;
    if (IGenericEditor* editor = panel->Editor())
        editor->Close();
    // The editor's Close may already have taken the panel with it; that still counts as closed.
    if (panel)
        Discard(panel);
    return true;
}

void TWorkspaceTabs::CloseAllExceptOne(TZoDockPanel* aPanel)
{
    // Closing changes the site's panels, so the targets are collected first. One destroyed along
    // the way turns null, which ClosePanel answers with false, and the loop goes on.
    QList<QPointer<TZoDockPanel>> others;
    for (TZoDockPanel* panel : FSite.Panels())
        if (panel != aPanel && panel->ClientKind() == TZoDockClientKind::Document)
            others.append(panel);
    for (const QPointer<TZoDockPanel>& panel : others)
        ClosePanel(panel);
}

bool TWorkspaceTabs::QueryCloseAll()
{
    QList<QPointer<TZoDockPanel>> panels;
    // Prepending reverses the walk: panels A, B, C are asked as C, B, A. Nothing is closed here,
    // so a refusal leaves those that already agreed open.
    for (TZoDockPanel* panel : FSite.Panels())
        panels.prepend(panel);
    for (const QPointer<TZoDockPanel>& panel : panels)
        if (panel && !panel->QueryClose())
            return false;
    return true;
}

int TWorkspaceTabs::ShowingMainTab() const
{
    const QList<TZoDockPanel*> tabs = FSite.MainTabs();
    const auto showing = std::find_if(tabs.begin(), tabs.end(),
                                      [this](TZoDockPanel* p) { return FSite.IsPanelShowing(p); });
    return showing == tabs.end() ? -1 : int(showing - tabs.begin());
}

void TWorkspaceTabs::ActivateNext()
{
    // With three tabs and the last showing, (2 + 1) % 3 gives 0, the first. With none showing, -1
    // + 1 also gives 0.
    if (const int count = int(FSite.MainTabs().size()); count > 0)
        ActivateByIndex((ShowingMainTab() + 1) % count, true);
}

void TWorkspaceTabs::ActivatePrevious()
{
    // Adding count keeps the left side of % from going negative: from tab 0 of three, (0 + 3 - 1)
    // % 3 gives 2. With none showing, -1 is raised to 0, so the last tab is chosen too.
    if (const int count = int(FSite.MainTabs().size()); count > 0)
        ActivateByIndex((std::max(ShowingMainTab(), 0) + count - 1) % count, true);
}

void TWorkspaceTabs::ActivateByIndex(int aIndex, bool aFocus)
{
    const QList<TZoDockPanel*> tabs = FSite.MainTabs();
    if (aIndex < 0 || tabs.isEmpty())
        return;
    // With three tabs, index 7 becomes 2; negative indexes were turned away above.
    TZoDockPanel* panel = tabs.at(std::min(aIndex, int(tabs.size()) - 1));
    FSite.ShowPanel(panel);
    if (IGenericEditor* editor = panel->Editor(); editor && aFocus)
        editor->SetFocus();
}

namespace {

const QString ReadOnlyMark = QStringLiteral(" [read-only]");

} // namespace

QList<TZoDockPanel*> TWorkspaceTabs::DocumentPanels() const
{
    QList<TZoDockPanel*> panels;
    // The editor test is what lets FileNamesOf and UpdateCaptions use Editor() without a null
    // check.
    for (TZoDockPanel* panel : FSite.Panels())
        if (panel->Editor() && panel->ClientKind() == TZoDockClientKind::Document)
            panels.append(panel);
    return panels;
}

QStringList TWorkspaceTabs::FileNamesOf(const QList<TZoDockPanel*>& aPanels)
{
    QStringList files;
    files.reserve(aPanels.size());
    for (const TZoDockPanel* panel : aPanels)
        files.append(panel->Editor()->GetFileName());
    return files;
}

void TWorkspaceTabs::UpdateCaptions()
{
    const QList<TZoDockPanel*> panels = DocumentPanels();
    // Names come back in the order of the panels, so index i means the same document in both
    // lists.
    const QStringList names = TDocumentNames::Of(FileNamesOf(panels));
    for (qsizetype i = 0; i < panels.size(); ++i) {
        TZoDockPanel* panel = panels.at(i);
        panel->SetCaption(names.at(i) + (panel->ShowsReadOnlyFile() ? ReadOnlyMark : QString()) +
                          (panel->Editor()->GetIsModified() ? QStringLiteral(" *") : QString()));
    }
}

QString TWorkspaceTabs::NameOf(const QString& aFileName) const
{
    return TDocumentNames::OfOne(aFileName, FileNamesOf(DocumentPanels()));
}

QString TWorkspaceTabs::TitleOf(const TZoDockPanel* aPanel) const
{
    IGenericEditor* editor = aPanel ? aPanel->Editor() : nullptr;
    if (!editor)
        return QString();
    // The marks stand in the opposite order to the tab's: "a.html* [read-only]" here, "a.html
    // [read-only] *" there.
    return NameOf(editor->GetFileName()) +
           (editor->GetIsModified() ? QStringLiteral("*") : QString()) +
           (aPanel->ShowsReadOnlyFile() ? ReadOnlyMark : QString());
}

void TWorkspaceTabs::QueueUpdateCaptions()
{
    // Every keystroke asks; one update per turn is enough.
    ProcQueue::EnqueueOnce(FCaptionsQueued, [this] { UpdateCaptions(); }, *this);
}
