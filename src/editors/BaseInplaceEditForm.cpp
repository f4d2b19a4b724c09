/*
 * Runs a floating value window from Show to its end. Show stores the client and puts an event
 * filter on the whole application, and that filter turns keys, mouse releases and deactivation
 * into close(). Closing passes through closeEvent, which ends the filter and tells the client,
 * while the destructor does the same for a window freed without closing.
 */
#include "editors/BaseInplaceEditForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

TfrmBaseInplaceEdit::TfrmBaseInplaceEdit(QWidget* aParent)
    : TfrmBase(aParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
}

TfrmBaseInplaceEdit::~TfrmBaseInplaceEdit()
{
    qApp->removeEventFilter(this);
    // Freed without closing (the application going): the editor still hears of it.
    TellClientDone();
}

void TfrmBaseInplaceEdit::Show(int aX, int aY, int /*aSrcEditorLineHeight*/,
                               IInplaceEditClient* aClient, const QString& aInitValue)
{
    if (!aClient)
        return;
    FClient = aClient;
    // SendValue and TellClientDone test this pointer too, so a client that is not a QObject is
    // stored but never called.
    FClientObject = dynamic_cast<QObject*>(aClient);
    if (FClientObject)
        // The editor going closes the window; there is nobody left to tell.
        connect(FClientObject, &QObject::destroyed, this, [this] {
            // Cleared before close(), so that closeEvent finds no client to call in the
            // half-destroyed editor.
            FClient = nullptr;
            close();
        });
    FOriginalValue = aInitValue;
    move(aX, aY);
    qApp->installEventFilter(this);
    show();
}

void TfrmBaseInplaceEdit::CloseEditor()
{
    close();
}

void TfrmBaseInplaceEdit::SendValue(const QString& aValue)
{
    if (FClient && FClientObject)
        FClient->InplaceEditValueChanged(aValue, false);
}

void TfrmBaseInplaceEdit::TellClientDone()
{
    IInplaceEditClient* client = FClientObject ? FClient : nullptr;
    // Both are cleared before the call, so a nested or later call, such as the destructor's after
    // closeEvent, finds no client and does nothing.
    FClient = nullptr;
    FClientObject.clear();
    if (client)
        client->InplaceEditDone();
}

void TfrmBaseInplaceEdit::closeEvent(QCloseEvent* aEvent)
{
    if (!FClosing) {
        FClosing = true;
        qApp->removeEventFilter(this);
        // Runs while the client is still set, so an override can still use SendValue.
        BeforeClose();
        TellClientDone();
    }
    TfrmBase::closeEvent(aEvent);
}

bool TfrmBaseInplaceEdit::HandleArrowKey(int /*aKey*/)
{
    return false;
}

bool TfrmBaseInplaceEdit::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (FClosing || !isVisible())
        return false;
    switch (aEvent->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // True from HandleArrowKey swallows the key; false lets it go on to the editor.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
            return HandleArrowKey(key);
        break;
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Alt && ClosesOnAltRelease()) {
            close();
            return false;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease: {
        // An application filter also sees events of objects that are not widgets; the cast gives
        // null for those and they close nothing.
        auto* widget = qobject_cast<QWidget*>(aWatched);
        if (widget && widget->window() != this)
            // Queued: the release still reaches where it was going.
            QTimer::singleShot(0, this, [this] { close(); });
        break;
    }
    case QEvent::ApplicationDeactivate:
        close();
        break;
    default:
        break;
    }
    return false;
}
