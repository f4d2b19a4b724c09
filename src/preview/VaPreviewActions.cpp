/*
 * Creates the preview's actions and the context menu that the page view shows in place of the
 * browser's own. Reload and inspect call the functions given to the constructor and then hand the
 * focus to the page. The outside-browser entries depend on the command catalogue: its caption
 * function decides whether an entry is visible and its runner carries out the command.
 * UpdateCatalogueEntries applies the captions at construction, when a catalogue is set and each
 * time the menu is about to open.
 */
#include "preview/VaPreviewActions.h"

#include "interfaces/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineView>

// NewAction runs here in the initializer list, before FCommandCaption and FCommandRunner are
// constructed, so it must not use them. The menu belongs to the view, the new actions to this
// object.
TVaPreviewActions::TVaPreviewActions(QWebEngineView* aView, QAction* aAbortLoading,
                                     std::function<void()> aReload,
                                     std::function<void()> aToggleInspect, QObject* aParent)
    : QObject(aParent), FView(aView), FPmPreview(new QMenu(aView)),
      FCatalogueEntries{{{NewAction("actViewInIE", QString(), QString()), CmdId::ViewInIe},
                         {NewAction("actViewInFirefox", QString(), QString()), CmdId::ViewInFF},
                         {NewAction("actViewInChrome", QString(), QString()), CmdId::ViewInChrome}}}
{
    FPmPreview->setObjectName(QStringLiteral("pmPreview"));

    QAction* actReload =
        NewAction("actReload", QStringLiteral("&Reload"), QStringLiteral("Reload Webpage [F5]"));
    // The function is called without a test for an empty one, so the constructor needs a callable
    // aReload; the same holds for aToggleInspect.
    connect(actReload, &QAction::triggered, this, [this, reload = std::move(aReload)] {
        reload();
        FocusPageView();
    });
    QAction* actToggleInspect =
        NewAction("actToggleInspect", QStringLiteral("Toggle Inspect"),
                  QStringLiteral("Toggle Html Element Inspection [Ctrl + I]"));
    connect(actToggleInspect, &QAction::triggered, this,
            [this, toggle = std::move(aToggleInspect)] {
                toggle();
                FocusPageView();
            });
    // Maximizing is the container's; the preview only keeps the focus on its page.
    QAction* actToggleMaximizeMode =
        NewAction("actToggleMaximizeMode", QStringLiteral("Maximize/Restore"),
                  QStringLiteral("Maximize/Restore Preview [Ctrl + F11]"));
    connect(actToggleMaximizeMode, &QAction::triggered, this, [this] { FocusPageView(); });
    // Kept for the menu's known order; the browser's source view is not offered.
    QAction* actViewBrowserSrc =
        NewAction("actViewBrowserSrc", QStringLiteral("View Source"), QString());
    actViewBrowserSrc->setVisible(false);

    for (const TCatalogueEntry& entry : FCatalogueEntries) {
        // The runner is looked up at the click, so one set after construction is used. The command
        // id is captured by value, as entry is gone once the loop ends.
        connect(entry.Action, &QAction::triggered, this, [this, cmdId = entry.CmdId] {
            if (FCommandRunner)
                FCommandRunner(QString(cmdId));
        });
    }
    // No caption function is set yet, so this first pass hides all three entries.
    UpdateCatalogueEntries();

    // Adding an action to a menu does not transfer it: aAbortLoading keeps its owner.
    FPmPreview->addAction(aAbortLoading);
    FPmPreview->addAction(actReload);
    for (const TCatalogueEntry& entry : FCatalogueEntries)
        FPmPreview->addAction(entry.Action);
    FPmPreview->addAction(actViewBrowserSrc);
    // The catalogue may learn of a browser after the captions were set.
    connect(FPmPreview, &QMenu::aboutToShow, this, &TVaPreviewActions::UpdateCatalogueEntries);

    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the view's coordinates, while popup() wants screen coordinates.
    connect(FView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& aPos) { FPmPreview->popup(FView->mapToGlobal(aPos)); });
}

void TVaPreviewActions::SetCommandCatalogue(TCommandCaption aCaption, TCommandRunner aRunner)
{
    FCommandCaption = std::move(aCaption);
    FCommandRunner = std::move(aRunner);
    UpdateCatalogueEntries();
}

QAction* TVaPreviewActions::NewAction(const char* aName, const QString& aCaption,
                                      const QString& aHint)
{
    auto* action = new QAction(aCaption, this);
    action->setObjectName(QString::fromLatin1(aName));
    if (!aHint.isEmpty())
        action->setToolTip(aHint);
    return action;
}

void TVaPreviewActions::UpdateCatalogueEntries()
{
    for (const TCatalogueEntry& entry : FCatalogueEntries) {
        // Without a caption function the caption is empty, just as for a command the catalogue
        // does not know; both hide the entry.
        const QString caption =
            FCommandCaption ? FCommandCaption(QString(entry.CmdId)) : QString();
        entry.Action->setText(caption);
        entry.Action->setVisible(!caption.isEmpty());
    }
}

void TVaPreviewActions::FocusPageView()
{
    // The engine's render widget, once there is one, is what takes the keys.
    const QWidget* taker = FView->focusProxy() ? FView->focusProxy() : FView;
    // The policy tested is that of the widget which really takes the keys, but the focus is set on
    // the view, since Qt passes it on to the proxy.
    if (FView->isVisible() && FView->isEnabled() && taker->focusPolicy() != Qt::NoFocus)
        FView->setFocus();
}
