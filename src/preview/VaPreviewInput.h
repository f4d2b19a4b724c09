// What the preview does with the pointer on its page view beyond what the browser does itself:
// Ctrl+wheel zooms, a plain wheel scrolls the page by a fixed step (so that every preview
// scrolls alike, whatever the page does with wheel events), a double click goes back to the
// code editor. Qt delivers these to the view's focus proxy, the render widget the engine
// makes once the page has a render process, so the filter follows that widget as it comes.
// Also builds the script that selects an element of the page by its tessid.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

class QWebEngineView;
class QWidget;

class TVaPreviewInput final : public QObject
{
    Q_OBJECT

public:
    enum TWheelKind
    {
        wkNone,
        wkZoom,
        wkScroll
    };

    // What a wheel turn does: nothing (left to the browser), a zoom step, or a scroll by
    // ScrollBy pixels.
    struct TWheelOutcome
    {
        TWheelKind Kind = wkNone;
        double ZoomInc = 0;
        int ScrollBy = 0;
    };

    // Ctrl alone zooms by half a level, no modifier scrolls by 20 pixels a line; any other
    // modifier leaves the wheel to the browser. A turn towards the user (negative delta)
    // zooms out and scrolls down.
    static TWheelOutcome WheelOutcome(Qt::KeyboardModifiers aModifiers, int aDeltaY,
                                      int aWheelScrollLines);
    static QString ScrollScript(int aPixels);

    // The editor reports the element id as a 32-bit value: a wider one must not select
    // something else than the editor meant.
    static qint64 NodeIdFromEditor(qint64 aEventId);
    // Selects the element whose tessid is aNodeId unless it is selected already, without
    // reporting it back to the editor, and scrolls it 80 pixels below the window's top when
    // it is not wholly in view.
    static QString SelectNodeScript(qint64 aNodeId);

    using TZoomProc = std::function<void(double aInc)>;
    using TScrollProc = std::function<void(int aPixels)>;
    using TDoubleClickProc = std::function<void()>;

    TVaPreviewInput(QWebEngineView* aView, TZoomProc aZoom, TScrollProc aScroll,
                    TDoubleClickProc aDoubleClick);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void WatchFocusProxy();

    QWebEngineView* FView;
    QPointer<QWidget> FWatched;
    TZoomProc FZoom;
    TScrollProc FScroll;
    TDoubleClickProc FDoubleClick;
};
