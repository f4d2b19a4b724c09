// The notice at the top of a preview that stands in for its page's alert, confirm and
// prompt. The page never waits for it: an alert shows here and the page goes on at once, and
// a question is answered Cancel. Repeated messages are counted and the labels change a few
// times a second at most, so that a page that alerts in a loop cannot flood the window.
#pragma once

#include <QFrame>

class QLabel;
class QTimer;
class QToolButton;
class QUrl;

class TVaPageDialogStrip final : public QFrame
{
    Q_OBJECT

public:
    enum TKind
    {
        pdAlert,
        pdConfirm,
        pdPrompt
    };

    explicit TVaPageDialogStrip(QWidget* aParent);

    // aPageUrl is the asking page's address; the notice is titled with its file's name.
    void ShowDialog(TKind aKind, const QUrl& aPageUrl, const QString& aMessage);
    // Hides the notice and forgets its count.
    void Dismiss();

    // The name a page goes by in the notice: its file's name, else the host of its address.
    static QString PageTitle(const QUrl& aPageUrl);

private:
    void Refresh();

    QLabel* FLblTitle;
    QLabel* FLblText;
    QLabel* FLblCount;
    QToolButton* FBtnClose;
    QTimer* FThrottle;
    QString FTitle;
    QString FText;
    int FCount = 0;
    bool FDirty = false;
};
