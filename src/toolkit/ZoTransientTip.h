// A small tip over the active window for a few seconds: it fades in, stays aShowTime ms
// and frees itself after fading out. It never takes the focus.
#pragma once

#include <QFrame>

class QLabel;

class TZoTransientTip : public QFrame
{
    Q_OBJECT

public:
    TZoTransientTip(const QString& aText, Qt::TextFormat aFormat, int aShowTime, QWidget* aParent);

    QLabel* TextLabel() const { return FLabel; }

private:
    void FadeOut();

    QLabel* FLabel;
};

// Shows aText in an aWidth x aHeight tip centred over the active window (else the main
// window) for aShowTime ms. aText is plain text unless aFormat says otherwise; data put into
// a rich-text tip is escaped by the caller. Returns the tip, which frees itself.
TZoTransientTip* ShowTransientTip(const QString& aText, int aWidth, int aHeight, int aShowTime,
                                  Qt::TextFormat aFormat = Qt::PlainText);
