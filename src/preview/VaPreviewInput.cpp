#include "preview/VaPreviewInput.h"

#include "preview/VaPageScripts.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWebEngineView>
#include <QWheelEvent>

TVaPreviewInput::TWheelOutcome TVaPreviewInput::WheelOutcome(Qt::KeyboardModifiers aModifiers,
                                                             int aDeltaY, int aWheelScrollLines)
{
    TWheelOutcome outcome;
    // A purely sideways turn is the browser's: it scrolls sideways.
    if (aDeltaY == 0)
        return outcome;
    // The keypad flag says nothing about what the user holds.
    const Qt::KeyboardModifiers held = aModifiers & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier) {
        outcome.Kind = wkZoom;
        outcome.ZoomInc = aDeltaY < 0 ? -0.5 : 0.5;
    } else if (held == Qt::NoModifier) {
        outcome.Kind = wkScroll;
        const int step = 20 * aWheelScrollLines;
        outcome.ScrollBy = aDeltaY > 0 ? -step : step;
    }
    return outcome;
}

QString TVaPreviewInput::ScrollScript(int aPixels)
{
    return QStringLiteral("window.scrollBy(0, %1);").arg(aPixels);
}

qint64 TVaPreviewInput::NodeIdFromEditor(qint64 aEventId)
{
    return static_cast<qint64>(static_cast<qint32>(aEventId));
}

QString TVaPreviewInput::SelectNodeScript(qint64 aNodeId)
{
    // The attribute value is compared as text in the page, so the id goes in as a number
    // literal; the attribute name is quoted like every other text put into a script.
    return QStringLiteral(
               "tessReady(function() {"
               "  var node = getElementsByAttribute(document.body, \"*\", %1, %2);"
               "  if ((typeof node !== \"undefined\") && (node !== window.tessSelectedNode)) {"
               "    window.getSelection().removeAllRanges();"
               "    TessHandleInspectElement(node, -1, -1, false);"
               "    if (!isElementInViewport(node)) {"
               "      node.scrollIntoView(true);"
               // scrollIntoView() puts the element flush with the top, too high to read. Near
               // the end of the page it cannot: the element is lower, and moving back by the
               // whole 80 pixels would push its end out below.
               "      var room = window.innerHeight - node.getBoundingClientRect().bottom;"
               "      window.scroll(window.pageXOffset,"
               "                    Math.max(window.pageYOffset - 80, window.pageYOffset - Math.max(0, room)));"
               "    }"
               "  };"
               "});")
        .arg(TVaPageScripts::JsQuote(QStringLiteral("tessid")))
        .arg(aNodeId);
}

TVaPreviewInput::TVaPreviewInput(QWebEngineView* aView, TZoomProc aZoom, TScrollProc aScroll,
                                 TDoubleClickProc aDoubleClick)
    : QObject(aView), FView(aView), FZoom(std::move(aZoom)), FScroll(std::move(aScroll)),
      FDoubleClick(std::move(aDoubleClick))
{
    FView->installEventFilter(this);
    WatchFocusProxy();
}

void TVaPreviewInput::WatchFocusProxy()
{
    QWidget* proxy = FView->focusProxy();
    if (!proxy || proxy == FWatched)
        return;
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = proxy;
    FWatched->installEventFilter(this);
}

bool TVaPreviewInput::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FView) {
        // The engine makes a new render widget whenever the render process starts again.
        if (aEvent->type() == QEvent::ChildAdded || aEvent->type() == QEvent::ChildPolished ||
            aEvent->type() == QEvent::Show)
            WatchFocusProxy();
        return QObject::eventFilter(aWatched, aEvent);
    }
    if (aWatched != FWatched)
        return QObject::eventFilter(aWatched, aEvent);

    if (aEvent->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(aEvent);
        const TWheelOutcome outcome = WheelOutcome(wheel->modifiers(), wheel->angleDelta().y(),
                                                   QApplication::wheelScrollLines());
        if (outcome.Kind == wkZoom && FZoom) {
            FZoom(outcome.ZoomInc);
            aEvent->accept();
            return true;
        }
        if (outcome.Kind == wkScroll && FScroll) {
            FScroll(outcome.ScrollBy);
            aEvent->accept();
            return true;
        }
    } else if (aEvent->type() == QEvent::MouseButtonDblClick && FDoubleClick) {
        // The page still sees the double click (it selects a word there).
        FDoubleClick();
    }
    return QObject::eventFilter(aWatched, aEvent);
}
