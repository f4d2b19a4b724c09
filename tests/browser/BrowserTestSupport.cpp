/*
 * Drives the web preview in tests: it runs scripts in the page and waits for their answers, sends
 * mouse clicks, and serves one fixed page from a local port. A preview session holds the editors,
 * the registry and the host widget; an editor is opened first, then the preview is shown for it,
 * and page checks come only after that, since they go through the preview. The session also
 * installs its registry as the browser engine's content service, so two sessions at once would
 * replace each other's.
 */
#include "BrowserTestSupport.h"

#include "preview/VaBrowserEngine.h"
#include "support/PageScriptRunner.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

QVariant RunJs(QWebEnginePage* aPage, const QString& aScript, bool aIsolatedWorld)
{
    const std::optional<QVariant> value =
        RunPageScriptAndWait(aPage, aScript, aIsolatedWorld, 10000);
    // No answer within 10 seconds is recorded as a failure, but the caller gets an invalid
    // QVariant and goes on; toBool on it gives false.
    EXPECT_TRUE(value.has_value()) << aScript.left(200).toStdString();
    return value.value_or(QVariant());
}

QString BrowserFixture(const QString& aRelPath)
{
    return QString::fromUtf8(VANTLE_FIXTURES_DIR "/browser/") + aRelPath;
}

bool ClickInPage(TfraWebPreview& aPreview, const QVariant& aPoint)
{
    const QVariantList point = aPoint.toList();
    // Qt WebEngine takes its input in a child widget, the view's focus proxy, so a click sent to
    // the view itself would not reach the page.
    QWidget* target = aPreview.View()->focusProxy();
    if (point.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(point[0].toDouble()), qRound(point[1].toDouble())));
    return true;
}

QString ReadUtf8File(const QString& aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

TPreviewSession::TPreviewSession() : FHost(std::make_unique<QWidget>())
{
    TVaBrowserEngine::SetEditorContentService(&FRegistry);
    FHost->resize(1000, 700);
    FHost->show();
}

TPreviewSession::~TPreviewSession()
{
    // The order matters: the host goes first and takes the preview, its child, along while the
    // editors it was given still exist. The service is cleared before the registry member itself
    // is destroyed.
    FHost.reset();
    FEditors.clear();
    TVaBrowserEngine::SetEditorContentService(nullptr);
}

TTestEditor& TPreviewSession::OpenEditor(const QString& aPath, TZoLangType aLangType,
                                         const QString& aText)
{
    FEditors.push_back(
        std::make_unique<TTestEditor>(aPath, aLangType, FRegistry, aText, &FWorkSpace));
    TTestEditor& editor = *FEditors.back();
    FWorkSpace.AddCodeEditor(&editor.Frame());
    FWorkSpace.SetActiveCodeEditor(&editor.Frame());
    return editor;
}

TfraWebPreview& TPreviewSession::ShowPreview(TTestEditor& aSource, bool aLoad)
{
    FPreview = new TfraWebPreview(FHost.get(), nullptr, QString(), &FRegistry);
    FPreview->SetSourceHtmlCodeEditor(&aSource.Frame());
    FPreview->SetWorkSpace(&FWorkSpace);
    FWorkSpace.SetActiveWebPreview(FPreview);
    FWorkSpace.SetActiveCodeEditor(&aSource.Frame());
    FPreview->show();
    if (aLoad) {
        // As the program's first parse after opening loads the page.
        aSource.Parse();
        EXPECT_TRUE(WaitForPageReady());
    }
    return *FPreview;
}

bool TPreviewSession::WaitForPageReady()
{
    // The end of loading does not mean that the page's scripts are set up, so a second wait asks
    // the page itself.
    const bool loaded = WaitFor([this] { return FPreview->IsMainFrameLoaded(); });
    return loaded && WaitFor([this] {
               return Isolated(QStringLiteral(
                                   "document.tessHandlersAttached === true && "
                                   "typeof CSSUtilities === 'object' && tessReady.done === true"))
                   .toBool();
           });
}

QVariant TPreviewSession::Page(const QString& aScript)
{
    return RunJs(FPreview->Page(), aScript, false);
}

QVariant TPreviewSession::Isolated(const QString& aScript)
{
    return RunJs(FPreview->Page(), aScript, true);
}

void TPreviewSession::MarkDocument()
{
    // A property of window is lost when a new document loads, so the mark tells an updated page
    // from a reloaded one.
    Page(QStringLiteral("window.__documentMark = 'kept'; true"));
}

bool TPreviewSession::DocumentIsMarked()
{
    return Page(QStringLiteral("window.__documentMark === 'kept'")).toBool();
}

TLocalHttpServer::TLocalHttpServer(const QByteArray& aPage)
    : FServer(std::make_unique<QTcpServer>()), FPage(aPage)
{
    EXPECT_TRUE(FServer->listen(QHostAddress::LocalHost));
    QObject::connect(FServer.get(), &QTcpServer::newConnection, FServer.get(), [this] {
        while (QTcpSocket* socket = FServer->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                if (!request.startsWith("GET ") || !request.contains("\r\n\r\n"))
                    return;
                // Browsers ask for the icon on their own; leaving that out of the count keeps
                // FRequests to requests for the page.
                const bool isPage = !request.startsWith("GET /favicon.ico");
                if (isPage)
                    ++FRequests;
                const QByteArray body = isPage ? FPage : QByteArray();
                socket->write(
                    QByteArray(isPage ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                    "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                    "Content-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the pending bytes are written; the disconnected signal then
                // deletes the socket.
                socket->disconnectFromHost();
            });
        }
    });
}

TLocalHttpServer::~TLocalHttpServer() = default;

QString TLocalHttpServer::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/page.html").arg(FServer->serverPort());
}
