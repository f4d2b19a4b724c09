// The preview's actions and the context menu of its page view (pmPreview): abort and reload,
// the command catalogue's "view in an outside browser" commands, inspect mode and the
// maximize toggle. Each leaves the keyboard focus on the page, where the user was.
//
// The catalogue belongs to the application; until one is set (or while it knows none of
// the commands) their entries stay hidden rather than offering something that cannot run.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QWebEngineView;

class TVaPreviewActions final : public QObject
{
    Q_OBJECT

public:
    // The catalogue's caption of a command, empty when it has no such command.
    using TCommandCaption = std::function<QString(const QString& aCmdId)>;
    // Runs a command; false when the catalogue has no such command.
    using TCommandRunner = std::function<bool(const QString& aCmdId)>;

    // aAbortLoading is the preview's own; aReload and aToggleInspect do the work of the
    // reload and inspect actions before the page view takes the focus.
    TVaPreviewActions(QWebEngineView* aView, QAction* aAbortLoading, std::function<void()> aReload,
                      std::function<void()> aToggleInspect, QObject* aParent);

    void SetCommandCatalogue(TCommandCaption aCaption, TCommandRunner aRunner);
    QMenu* Menu() const { return FPmPreview; }

private:
    struct TCatalogueEntry
    {
        QAction* Action;
        QLatin1String CmdId;
    };

    QAction* NewAction(const char* aName, const QString& aCaption, const QString& aHint);
    void UpdateCatalogueEntries();
    void FocusPageView();

    QWebEngineView* FView;
    QMenu* FPmPreview;
    std::array<TCatalogueEntry, 3> FCatalogueEntries;
    TCommandCaption FCommandCaption;
    TCommandRunner FCommandRunner;
};
