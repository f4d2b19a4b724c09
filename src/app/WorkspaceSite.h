// The docking site inside the workspace: an inner main window whose central area holds the
// document tabs (an upper and a lower tab area, the lower one shown only while it has
// tabs), with tool panels docked at its edges and document panels that can float in
// windows of their own. It only places panels; what a panel holds and whether it may close
// is the workspace's business.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QDockWidget;
class QSplitter;
class QTabWidget;
class TZoDockPanel;

class TWorkspaceSite final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TWorkspaceSite(QWidget* aParent);

    // A new document tab, always the last of its area. aBottomHeight applies to the lower
    // area when it first appears; <= 0 means half the document area's height.
    TZoDockPanel* AddDocumentPanel(const QString& aCaption, bool aBottom, int aBottomHeight);
    // A tool panel docked at one edge: top and bottom span the document area only, left and
    // right the whole height. nullptr for any other area. aSize <= 0 means a quarter of the
    // site's height (top, bottom) or width (left, right). Tool panels have no close button.
    TZoDockPanel* AddToolPanel(const QString& aCaption, Qt::DockWidgetArea aArea, int aSize);

    // Every panel in walk order: upper tabs, lower tabs, tool panels in the order they were
    // added, then floating document panels in the order they were floated.
    QList<TZoDockPanel*> Panels() const;
    // The upper area's tabs in tab order, which the tab-switching keys go through.
    QList<TZoDockPanel*> MainTabs() const;
    // The panels that are current in their area or float; the others are hidden tabs.
    bool IsPanelShowing(const TZoDockPanel* aPanel) const;

    // Brings the panel to the front: its tab becomes current, its dock or window shows.
    void ShowPanel(TZoDockPanel* aPanel);
    // Takes the panel out of the site; it is hidden and without parent afterwards, and the
    // caller owns it.
    void DetachPanel(TZoDockPanel* aPanel);
    // Moves a document panel into a maximised window of its own; closing that window puts
    // the panel back as the last tab. False for tool panels and unknown panels.
    bool FloatAndMaximize(TZoDockPanel* aPanel);
    // A window of this site: a floating document panel's or a floating tool panel's.
    bool IsFloatingWindow(const QWidget* aWindow) const;

    QDockWidget* DockOf(const TZoDockPanel* aPanel) const;
    // From now on the docked tool panel keeps its share of the site's width (left, right)
    // or height (top, bottom), at most half, as FitToShareOfSite applies it after each
    // resize of the site: what it gave up while the window was small it gets back when the
    // window grows again. The user's own moves of its edge set a new share.
    void KeepShareOfSite(TZoDockPanel* aPanel);
    // Sizes every such panel to its share; to be called once the site has been resized.
    void FitToShareOfSite();
    // A docked tool panel's size across its edge: its height on the top or bottom edge, its
    // width on the left or right one.
    void ResizeToolPanel(TZoDockPanel* aPanel, int aSize);

signals:
    void panelCloseRequested(TZoDockPanel* aPanel);
    // Its tab became current.
    void panelActivated(TZoDockPanel* aPanel);
    void tabMenuRequested(TZoDockPanel* aPanel, const QPoint& aGlobalPos);
    void siteResized();

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    QTabWidget* NewTabArea(const QString& aName);
    QTabWidget* TabAreaOf(const TZoDockPanel* aPanel) const;
    void AddTab(QTabWidget* aArea, TZoDockPanel* aPanel);
    void DockBack(TZoDockPanel* aPanel);
    void UpdateLowerAreaVisibility();

    QSplitter* FDocArea;
    QTabWidget* FUpperTabs;
    QTabWidget* FLowerTabs;
    QList<QPointer<QDockWidget>> FToolDocks;
    QList<QPointer<QWidget>> FFloatingWindows;

    struct TDockShare
    {
        QPointer<QDockWidget> Dock;
        double Share = 0.5;
    };
    QList<TDockShare> FDockShares;
    // The site's size when the shares were last taken or applied: a panel resized while the
    // site still has it was resized by the user.
    QSize FShareSiteSize;
    bool FFittingShares = false;
};
