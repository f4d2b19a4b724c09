/*
 * Places panels in tabs, docks and floating windows, and moves them between these. No panel's
 * place is recorded on the panel: TabAreaOf, DockOf and IsFloatingWindow work it out from the two
 * tab widgets and the two lists of docks and windows, so those must be kept in step with every
 * move. A move takes the panel out with DetachPanel first and then adds it elsewhere. User actions
 * on tabs are passed on as signals. Docks with a kept share are measured in eventFilter and sized
 * again by FitToShareOfSite, with FShareSiteSize and FFittingShares telling the user's resizes
 * from the layout's.
 */
#include "app/WorkspaceSite.h"

#include "app/ZoDockPanel.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A document panel floated out of the tabs. Closing the window gives the panel back to the
// tabs rather than closing its editor: closing an editor is a question the workspace asks.
class TFloatingPanelWindow final : public QWidget
{
public:
    // Qt::Window makes this a top-level window although it has a parent; the parent still destroys
    // it along with the site.
    TFloatingPanelWindow(QWidget* aParent, std::function<void()> aOnClose)
        : QWidget(aParent, Qt::Window), FOnClose(std::move(aOnClose))
    {
        setObjectName(QStringLiteral("floatingPanelWindow"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // Gives nullptr once the panel has been taken out, as the window itself stays alive until its
    // deferred deletion.
    TZoDockPanel* Panel() const
    {
        return findChild<TZoDockPanel*>(QString(), Qt::FindDirectChildrenOnly);
    }

protected:
    void closeEvent(QCloseEvent* aEvent) override
    {
        // Qt must not close the window by itself. The callback moves the panel back to the tabs,
        // and DetachPanel then disposes of the window.
        aEvent->ignore();
        FOnClose();
    }

private:
    std::function<void()> FOnClose;
};

// Also turns down Qt::NoDockWidgetArea, which dockWidgetArea() gives for a dock that isn't in the
// layout, and combined values such as all areas at once.
bool IsEdge(Qt::DockWidgetArea aArea)
{
    return aArea == Qt::LeftDockWidgetArea || aArea == Qt::RightDockWidgetArea ||
           aArea == Qt::TopDockWidgetArea || aArea == Qt::BottomDockWidgetArea;
}

// A panel on one of these edges is sized by its width, one on the other edges by its height.
bool IsVerticalEdge(Qt::DockWidgetArea aArea)
{
    return aArea == Qt::LeftDockWidgetArea || aArea == Qt::RightDockWidgetArea;
}

} // namespace

TWorkspaceSite::TWorkspaceSite(QWidget* aParent) : QMainWindow(aParent)
{
    // A main window is always made a window of its own; this one lives inside the workspace.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("MainSite"));
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    setDockNestingEnabled(true);
    // Left and right panels run the full height; top and bottom ones sit over or under the
    // documents only.
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    // The splitter must exist before NewTabArea runs, which adds each tab widget to it; the order
    // of those calls puts the upper area on top.
    FDocArea = new QSplitter(Qt::Vertical, this);
    FDocArea->setObjectName(QStringLiteral("documentArea"));
    FDocArea->setChildrenCollapsible(false);
    FUpperTabs = NewTabArea(QStringLiteral("upperTabs"));
    FLowerTabs = NewTabArea(QStringLiteral("lowerTabs"));
    FLowerTabs->hide();
    setCentralWidget(FDocArea);
}

QTabWidget* TWorkspaceSite::NewTabArea(const QString& aName)
{
    auto* tabs = new QTabWidget(FDocArea);
    tabs->setObjectName(aName);
    tabs->setTabsClosable(true);
    tabs->setMovable(true);
    tabs->setDocumentMode(true);
    tabs->setElideMode(Qt::ElideMiddle);
    tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    FDocArea->addWidget(tabs);

    // The tab is left in place here. Whoever handles the signal decides, and takes the panel out
    // with DetachPanel if it may go.
    connect(tabs, &QTabWidget::tabCloseRequested, this, [this, tabs](int aIndex) {
        if (auto* panel = qobject_cast<TZoDockPanel*>(tabs->widget(aIndex)))
            emit panelCloseRequested(panel);
    });
    // The index is -1 when the last tab goes; widget() then gives null and nothing is emitted. The
    // first tab added to an empty area becomes current at once, so panelActivated can arrive
    // before AddDocumentPanel has returned the panel.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int aIndex) {
        if (auto* panel = qobject_cast<TZoDockPanel*>(tabs->widget(aIndex)))
            emit panelActivated(panel);
    });
    connect(tabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, tabs](const QPoint& aPos) {
                // A click beside the tabs gives -1, which finds no panel and so opens no menu.
                const int index = tabs->tabBar()->tabAt(aPos);
                if (auto* panel = qobject_cast<TZoDockPanel*>(tabs->widget(index)))
                    emit tabMenuRequested(panel, tabs->tabBar()->mapToGlobal(aPos));
            });
    return tabs;
}

void TWorkspaceSite::AddTab(QTabWidget* aArea, TZoDockPanel* aPanel)
{
    aArea->addTab(aPanel, aPanel->Caption());
    UpdateLowerAreaVisibility();
}

TZoDockPanel* TWorkspaceSite::AddDocumentPanel(const QString& aCaption, bool aBottom,
                                               int aBottomHeight)
{
    auto* panel = new TZoDockPanel(aCaption, TZoDockClientKind::Document, this);
    // The panel's place is looked up at each change, because it may have moved between the tabs
    // and a floating window since it was made.
    connect(panel, &TZoDockPanel::captionChanged, this, [this](TZoDockPanel* aChanged) {
        if (QTabWidget* area = TabAreaOf(aChanged))
            area->setTabText(area->indexOf(aChanged), aChanged->Caption());
        else if (QWidget* window = aChanged->window(); IsFloatingWindow(window))
            window->setWindowTitle(aChanged->Caption());
    });
    if (!aBottom) {
        AddTab(FUpperTabs, panel);
        return panel;
    }
    // Has to be read before AddTab, after which the count is at least 1.
    const bool firstBelow = FLowerTabs->count() == 0;
    AddTab(FLowerTabs, panel);
    if (firstBelow) {
        const int total = FDocArea->height();
        // With a document area 600 high, a request for 200 gives 400 above and 200 below, 0 gives
        // 300 each, and 900 is cut to 600. Later lower tabs leave the split as it is, so the
        // user's own setting stays.
        const int lower = aBottomHeight > 0 ? std::min(aBottomHeight, total) : total / 2;
        FDocArea->setSizes({total - lower, lower});
    }
    return panel;
}

TZoDockPanel* TWorkspaceSite::AddToolPanel(const QString& aCaption, Qt::DockWidgetArea aArea,
                                           int aSize)
{
    if (!IsEdge(aArea))
        return nullptr;
    auto* dock = new QDockWidget(aCaption, this);
    // Taken from the first caption; later caption changes alter the window title but not this
    // name.
    dock->setObjectName(aCaption + QStringLiteral("Dock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* panel = new TZoDockPanel(aCaption, TZoDockClientKind::Tool, dock);
    dock->setWidget(panel);
    connect(panel, &TZoDockPanel::captionChanged, dock,
            [dock](TZoDockPanel* aChanged) { dock->setWindowTitle(aChanged->Caption()); });
    addDockWidget(aArea, dock);
    FToolDocks.append(dock);

    const bool vertical = IsVerticalEdge(aArea);
    // On a site 1200 wide and 800 high, a size of 0 gives a left panel a width of 300 and a bottom
    // panel a height of 200.
    const int size = aSize > 0 ? aSize : (vertical ? width() : height()) / 4;
    resizeDocks({dock}, {size}, vertical ? Qt::Horizontal : Qt::Vertical);
    return panel;
}

QList<TZoDockPanel*> TWorkspaceSite::Panels() const
{
    QList<TZoDockPanel*> result = MainTabs();
    for (int i = 0; i < FLowerTabs->count(); ++i)
        if (auto* panel = qobject_cast<TZoDockPanel*>(FLowerTabs->widget(i)))
            result.append(panel);
    // The lists hold guarded pointers, so a dock or window that was deleted elsewhere reads as
    // null and is passed over.
    for (const QPointer<QDockWidget>& dock : FToolDocks)
        if (dock)
            if (auto* panel = qobject_cast<TZoDockPanel*>(dock->widget()))
                result.append(panel);
    for (const QPointer<QWidget>& window : FFloatingWindows)
        if (window)
            if (TZoDockPanel* panel = static_cast<TFloatingPanelWindow*>(window.data())->Panel())
                result.append(panel);
    return result;
}

QList<TZoDockPanel*> TWorkspaceSite::MainTabs() const
{
    QList<TZoDockPanel*> result;
    for (int i = 0; i < FUpperTabs->count(); ++i)
        if (auto* panel = qobject_cast<TZoDockPanel*>(FUpperTabs->widget(i)))
            result.append(panel);
    return result;
}

QTabWidget* TWorkspaceSite::TabAreaOf(const TZoDockPanel* aPanel) const
{
    if (FUpperTabs->indexOf(const_cast<TZoDockPanel*>(aPanel)) >= 0)
        return FUpperTabs;
    if (FLowerTabs->indexOf(const_cast<TZoDockPanel*>(aPanel)) >= 0)
        return FLowerTabs;
    return nullptr;
}

bool TWorkspaceSite::IsPanelShowing(const TZoDockPanel* aPanel) const
{
    if (!aPanel)
        return false;
    // A current tab still doesn't count as showing while its whole area is invisible.
    if (QTabWidget* area = TabAreaOf(aPanel))
        return area->currentWidget() == aPanel && area->isVisible();
    if (QDockWidget* dock = DockOf(aPanel))
        return dock->isVisible();
    return aPanel->isVisible();
}

QDockWidget* TWorkspaceSite::DockOf(const TZoDockPanel* aPanel) const
{
    for (const QPointer<QDockWidget>& dock : FToolDocks)
        if (dock && dock->widget() == aPanel)
            return dock;
    return nullptr;
}

void TWorkspaceSite::ShowPanel(TZoDockPanel* aPanel)
{
    if (!aPanel)
        return;
    if (QTabWidget* area = TabAreaOf(aPanel)) {
        // If this changes the current tab, panelActivated is emitted from within the call.
        area->setCurrentWidget(aPanel);
    } else if (QDockWidget* dock = DockOf(aPanel)) {
        dock->show();
        dock->raise();
    } else if (QWidget* window = aPanel->window(); IsFloatingWindow(window)) {
        window->raise();
        window->activateWindow();
    }
}

void TWorkspaceSite::DetachPanel(TZoDockPanel* aPanel)
{
    if (!aPanel)
        return;
    // Must be read before the panel loses its parent, since a widget without one is its own
    // window.
    QWidget* formerWindow = aPanel->window();
    if (QTabWidget* area = TabAreaOf(aPanel)) {
        // Removing the current tab makes a neighbour current, so panelActivated may be emitted for
        // that one here. The page itself isn't deleted.
        area->removeTab(area->indexOf(aPanel));
    } else if (QDockWidget* dock = DockOf(aPanel)) {
        FToolDocks.removeAll(dock);
        // The dock is deleted on a later turn, by which time setParent(nullptr) below has taken
        // the panel from it. A panel still parented to the dock would be destroyed with it.
        dock->setWidget(nullptr);
        removeDockWidget(dock);
        dock->deleteLater();
    }
    aPanel->hide();
    aPanel->setParent(nullptr);
    // Deletion is deferred because this can run inside the window's own closeEvent, by way of
    // DockBack. Floating tool docks are left out, as the branch above has dealt with them.
    if (IsFloatingWindow(formerWindow) && !qobject_cast<QDockWidget*>(formerWindow)) {
        FFloatingWindows.removeAll(formerWindow);
        formerWindow->deleteLater();
    }
    UpdateLowerAreaVisibility();
}

bool TWorkspaceSite::FloatAndMaximize(TZoDockPanel* aPanel)
{
    // A panel that already floats has no tab area, so a second call returns false and changes
    // nothing.
    if (!aPanel || aPanel->ClientKind() != TZoDockClientKind::Document || !TabAreaOf(aPanel))
        return false;
    // The window may outlive the panel, so its callback holds a guarded pointer and does nothing
    // once the panel is gone.
    QPointer<TZoDockPanel> guarded(aPanel);
    auto* window = new TFloatingPanelWindow(this, [this, guarded] {
        if (guarded)
            DockBack(guarded);
    });
    window->setWindowTitle(aPanel->Caption());
    DetachPanel(aPanel);
    // Adding to the layout makes the window the panel's parent, which is how Panel() finds it. The
    // panel needs an explicit show() because DetachPanel hid it.
    window->layout()->addWidget(aPanel);
    aPanel->show();
    FFloatingWindows.append(window);
    window->showMaximized();
    window->raise();
    window->activateWindow();
    return true;
}

// The panel goes to the upper area even if it was floated from the lower one.
void TWorkspaceSite::DockBack(TZoDockPanel* aPanel)
{
    DetachPanel(aPanel);
    aPanel->setParent(this);
    AddTab(FUpperTabs, aPanel);
    aPanel->show();
    FUpperTabs->setCurrentWidget(aPanel);
}

bool TWorkspaceSite::IsFloatingWindow(const QWidget* aWindow) const
{
    // A cleared guarded pointer in the lists would compare equal to null, so null is turned down
    // first.
    if (!aWindow)
        return false;
    for (const QPointer<QWidget>& window : FFloatingWindows)
        if (window == aWindow)
            return true;
    for (const QPointer<QDockWidget>& dock : FToolDocks)
        if (dock == aWindow && dock->isFloating())
            return true;
    return false;
}

void TWorkspaceSite::ResizeToolPanel(TZoDockPanel* aPanel, int aSize)
{
    // Panels that aren't in a dock and docks that float are left alone, as resizeDocks works on
    // the docked layout.
    QDockWidget* dock = DockOf(aPanel);
    if (!dock || dock->isFloating() || !IsEdge(dockWidgetArea(dock)))
        return;
    resizeDocks({dock}, {aSize},
                IsVerticalEdge(dockWidgetArea(dock)) ? Qt::Horizontal : Qt::Vertical);
}

namespace {

// What a docked panel's size across its edge is measured against: the site's width for the
// left and right edges, its height for the top and bottom ones; 0 when floating or nowhere.
int SiteExtentFor(const QMainWindow& aSite, QDockWidget& aDock)
{
    if (aDock.isFloating() || !IsEdge(aSite.dockWidgetArea(&aDock)))
        return 0;
    return IsVerticalEdge(aSite.dockWidgetArea(&aDock)) ? aSite.width() : aSite.height();
}

// Meaningful for a dock at an edge; eventFilter calls it after SiteExtentFor has given more than
// 0.
int DockExtent(const QMainWindow& aSite, QDockWidget& aDock)
{
    return IsVerticalEdge(aSite.dockWidgetArea(&aDock)) ? aDock.width() : aDock.height();
}

} // namespace

void TWorkspaceSite::KeepShareOfSite(TZoDockPanel* aPanel)
{
    QDockWidget* dock = DockOf(aPanel);
    if (!dock)
        return;
    // A repeated call must not reset a share the user has already changed.
    for (const TDockShare& kept : std::as_const(FDockShares))
        if (kept.Dock == dock)
            return;
    // The share starts at half whatever the dock's present size. Recording the site's size makes
    // dock resizes from here on count as the user's.
    FDockShares.append({dock, 0.5});
    FShareSiteSize = size();
    dock->installEventFilter(this);
}

void TWorkspaceSite::FitToShareOfSite()
{
    // Entries of deleted docks go first, because the loop dereferences each remaining one.
    FDockShares.removeIf([](const TDockShare& aKept) { return aKept.Dock.isNull(); });
    FShareSiteSize = size();
    FFittingShares = true;
    for (const TDockShare& kept : std::as_const(FDockShares)) {
        // A share of 0.25 gives 200 on a site 800 wide and 300 once it is 1200 wide. Floating
        // docks have an extent of 0 and keep their share for later.
        if (const int extent = SiteExtentFor(*this, *kept.Dock); extent > 0)
            resizeDocks({kept.Dock.data()}, {int(extent * kept.Share)},
                        IsVerticalEdge(dockWidgetArea(kept.Dock)) ? Qt::Horizontal : Qt::Vertical);
    }
    // The docks take their new sizes when the layout runs, on a later turn; their resizes
    // until then are ours, not the user's.
    QTimer::singleShot(0, this, [this] { FFittingShares = false; });
}

bool TWorkspaceSite::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // When the site shrinks from 1200 to 800, its layout may squeeze the dock before
    // FitToShareOfSite runs. The recorded size is still 1200 then, so that resize is ignored and
    // the old share survives.
    if (aEvent->type() == QEvent::Resize && !FFittingShares && size() == FShareSiteSize) {
        for (TDockShare& kept : FDockShares) {
            if (kept.Dock != aWatched)
                continue;
            if (const int extent = SiteExtentFor(*this, *kept.Dock); extent > 0)
                kept.Share = std::min(0.5, double(DockExtent(*this, *kept.Dock)) / extent);
        }
    }
    // The resize is merely observed; the dock still receives it.
    return QMainWindow::eventFilter(aWatched, aEvent);
}

void TWorkspaceSite::UpdateLowerAreaVisibility()
{
    // Runs after each tab is added or panel detached, so an empty lower area gives its space to
    // the upper one.
    FLowerTabs->setVisible(FLowerTabs->count() > 0);
}

void TWorkspaceSite::resizeEvent(QResizeEvent* aEvent)
{
    QMainWindow::resizeEvent(aEvent);
    // size() already holds the new value here, so a listener may call FitToShareOfSite straight
    // from this signal.
    emit siteResized();
}
