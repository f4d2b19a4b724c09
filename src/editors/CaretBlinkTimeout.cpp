#include "editors/CaretBlinkTimeout.h"

#include "editors/ZoScintilla.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

TCaretBlinkTimeout::TCaretBlinkTimeout(TzoScintilla* aEditor)
    : QObject(aEditor), FEditor(aEditor), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { Stop(); });
    // Keys and focus reach the control, the mouse reaches its viewport.
    FEditor->installEventFilter(this);
    FEditor->viewport()->installEventFilter(this);
    // Scintilla's own focus also starts the caret, even where Qt's focus stays put.
    connect(FEditor, &QsciScintillaBase::SCN_FOCUSIN, this, [this] { Resume(); });
}

void TCaretBlinkTimeout::SetTimeoutMs(int aTimeoutMs)
{
    FTimeoutMs = std::max(0, aTimeoutMs);
    Resume();
    if (FTimeoutMs == 0)
        FTimer->stop();
}

bool TCaretBlinkTimeout::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    switch (aEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Resume();
        break;
    default:
        break;
    }
    return QObject::eventFilter(aWatched, aEvent);
}

void TCaretBlinkTimeout::Resume()
{
    if (FStoppedPeriodMs > 0) {
        FEditor->Call(QsciScintillaBase::SCI_SETCARETPERIOD, FStoppedPeriodMs);
        FStoppedPeriodMs = 0;
    }
    if (FTimeoutMs > 0)
        FTimer->start(FTimeoutMs);
}

void TCaretBlinkTimeout::Stop()
{
    const int period = int(FEditor->Call(QsciScintillaBase::SCI_GETCARETPERIOD));
    if (period <= 0)
        return;
    FStoppedPeriodMs = period;
    // A period of 0 leaves the caret shown without blinking.
    FEditor->Call(QsciScintillaBase::SCI_SETCARETPERIOD, 0);
}
