// What the end-to-end tests share: a preview on a shown window, wired to a stand-in
// workspace and to an in-process editor-content registry, and ways to wait for the page and
// to read it back.
#pragma once

#include "FakeWorkSpace.h"
#include "TestEditor.h"
#include "foundation/VaEventBus.h"
#include "preview/EditorContentServiceImpl.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

class QWebEnginePage;

// Runs the event loop until aCondition holds; false when it did not within aTimeoutMs.

// The result of aScript in aPage's main frame: in the page's own world, or in the program's
// isolated world where tessApp and the page scripts live.
QVariant RunJs(QWebEnginePage* aPage, const QString& aScript, bool aIsolatedWorld);

// Clicks aPreview's page at aPoint, a script's [x, y] in the page's own coordinates, as the
// mouse would; false when aPoint is no such pair.
bool ClickInPage(TfraWebPreview& aPreview, const QVariant& aPoint);

// A file below tests/fixtures/browser.
QString BrowserFixture(const QString& aRelPath);
QString ReadUtf8File(const QString& aPath);

class TPreviewSession
{
public:
    TPreviewSession();
    ~TPreviewSession();
    TPreviewSession(const TPreviewSession&) = delete;
    TPreviewSession& operator=(const TPreviewSession&) = delete;

    // An open editor of the program holding aText (the file's own text when null),
    // published at once, not parsed.
    TTestEditor& OpenEditor(const QString& aPath, TZoLangType aLangType,
                            const QString& aText = QString());
    // The preview of aSource, made the showing one; with aLoad its first parse result loads
    // the page and the call waits until the page and its prelude are ready.
    TfraWebPreview& ShowPreview(TTestEditor& aSource, bool aLoad = true);
    // The main frame has loaded and the prelude has run in it.
    bool WaitForPageReady();

    QVariant Page(const QString& aScript);
    QVariant Isolated(const QString& aScript);
    // Sets a value in the page's own world that only a new document would lose.
    void MarkDocument();
    bool DocumentIsMarked();

    TEditorContentServiceImpl& Registry() { return FRegistry; }
    TFakeWorkSpace& WorkSpace() { return FWorkSpace; }
    TfraWebPreview& Preview() { return *FPreview; }
    QWidget& Host() { return *FHost; }

private:
    TEditorContentServiceImpl FRegistry;
    TFakeWorkSpace FWorkSpace;
    std::unique_ptr<QWidget> FHost;
    std::vector<std::unique_ptr<TTestEditor>> FEditors;
    TfraWebPreview* FPreview = nullptr;
};

// Keeps a copy of every event of the given classes that is posted while it lives.
template <typename... TEvents> class TEventRecorder
{
public:
    TEventRecorder() { (Subscribe<TEvents>(), ...); }

    template <typename TEvent> const std::vector<TEvent>& Events() const
    {
        return std::get<std::vector<TEvent>>(FEvents);
    }

private:
    template <typename TEvent> void Subscribe()
    {
        TVaEventBus::Default().Subscribe<TEvent>(
            &FContext,
            [this](const TEvent& aEvent) {
                std::get<std::vector<TEvent>>(FEvents).push_back(aEvent);
            },
            TVaThreadMode::Posting);
    }

    QObject FContext;
    std::tuple<std::vector<TEvents>...> FEvents;
};

// Serves one page over HTTP on the loopback interface, to every path, and counts requests.
class TLocalHttpServer
{
public:
    explicit TLocalHttpServer(const QByteArray& aPage);
    ~TLocalHttpServer();
    QString Url() const;
    int Requests() const { return FRequests; }

private:
    std::unique_ptr<class QTcpServer> FServer;
    QByteArray FPage;
    int FRequests = 0;
};
