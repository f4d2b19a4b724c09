// The strip that lies over the bottom of the preview's page while a page loads: an abort
// button and the URL of the resource the browser asked for last (a click copies it). It
// follows its parent's resizes while it shows.
#pragma once

#include <QFrame>

class QAction;
class QLabel;
class QToolButton;

class TVaLoadingStrip final : public QFrame
{
    Q_OBJECT

public:
    // aAbortAction is the preview's; the strip only shows it as its button.
    TVaLoadingStrip(QAction* aAbortAction, QWidget* aParent);

    void SetUrl(const QString& aUrl);
    QString Url() const;
    // Lays the strip over the bottom edge of its parent, one pixel wider than it.
    void PlaceOverParentBottom();

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    QToolButton* FBtnAbortLoading;
    QLabel* FLblUrlName;
};
