// One start of the program on the sample site, as `make run` starts it: prints, as one JSON
// line, the milliseconds from the process's start to the main window shown and to the
// first paint of the page's preview, and the peak resident memory of the program and of
// its Chromium helper processes.
#include "app/GlobalModule.h"
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaApplication.h"
#include "app/VaStartup.h"
#include "interfaces/IWorkSpace.h"
#include "preview/VaBrowserEngine.h"
#include "preview/WebPreviewFrame.h"
#include "support/HeadlessBrowserEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Milliseconds since the process started, from the kernel's own start time.
double MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Field 22 (start time in clock ticks since boot) comes after the ")" that ends field 2.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Peak resident memory in MiB: of this process, and of the helper processes it started
// (each helper's own peak, summed).
double OwnPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double HelpersPeakMiB()
{
    double total = 0;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        if (!text.contains(QStringLiteral("QtWebEngineProc")))
            continue;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("VmHWM:")))
                total += line.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0)
                             .toDouble() / 1024.0;
    }
    return total;
}

// Notes the first paint of the preview's surface after its page has loaded.
class TPaintProbe final : public QObject
{
public:
    double FirstPaintMs = -1;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (FirstPaintMs < 0 && (aEvent->type() == QEvent::Paint || aEvent->type() == QEvent::UpdateRequest))
            FirstPaintMs = MsSinceProcessStart();
        return QObject::eventFilter(aWatched, aEvent);
    }
};

} // namespace

int main(int argc, char** argv)
{
    SetHeadlessBrowserEnvironment();
    QTemporaryDir dataDir;
    qputenv(TVaApp::DataFolderEnvVar, dataDir.path().toUtf8());
    TVaBrowserEngine::PrepareProcess();
    TVaApplication app(argc, argv);
    TVaStartup::ConfigureGlobalThreadPool();
    App().AppSettings();
    double shownMs = -1;
    double helpersMiB = 0;
    TPaintProbe probe;
    {
        TdmGlobal images;
        const QString page = QStringLiteral(VANTLE_EXAMPLE_SITE "/index.html");
        std::unique_ptr<TfrmMainCustom> window =
            TVaStartup::CreateMainWindow({QStringLiteral("vantle"), page});
        window->resize(1600, 1000);
        window->show();
        shownMs = MsSinceProcessStart();

        QElapsedTimer timeout;
        timeout.start();
        QWidget* surface = nullptr;
        while (probe.FirstPaintMs < 0 && timeout.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            IWorkSpace* workspace = window->GetWorkSpace();
            auto* preview = workspace ? dynamic_cast<TfraWebPreview*>(workspace->GetActiveWebPreview())
                                      : nullptr;
            if (!surface && preview && preview->IsMainFrameLoaded() && preview->View()->focusProxy()) {
                surface = preview->View()->focusProxy();
                surface->installEventFilter(&probe);
                surface->update();
            }
        }
        helpersMiB = HelpersPeakMiB();
        App().SetMainForm(nullptr);
        window.reset();
    }
    std::printf("{\"window_shown_ms\": %.1f, \"first_preview_paint_ms\": %.1f, "
                "\"peak_rss_mib\": %.1f, \"helpers_peak_rss_mib\": %.1f}\n",
                shownMs, probe.FirstPaintMs, OwnPeakMiB(), helpersMiB);
    FreeApp();
    return probe.FirstPaintMs < 0 ? 1 : 0;
}
