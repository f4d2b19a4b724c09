// How long the program takes to show a page where the user sees it: on the X screen.
//   first_screen_watch TIMEOUT_S PROGRAM [ARGS...]
// Starts PROGRAM, grabs the whole screen every 50 ms and prints, in milliseconds from the
// start on one monotonic clock, when a window first appeared (the screen is no longer one
// colour) and when the page's marker first showed: at least 400 pixels of pure magenta
// (#ff00ff), which first-screen.sh gives the page's first heading and nothing else on the
// screen has. Then it ends the program. It needs an X display (first-screen.sh runs it
// under Xvfb). Exit status 1 when the marker never showed within TIMEOUT_S.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

bool IsOneColour(const QImage& aImage)
{
    const QRgb first = aImage.pixel(0, 0);
    for (int y = 0; y < aImage.height(); y += 7)
        for (int x = 0; x < aImage.width(); x += 7)
            if (aImage.pixel(x, y) != first)
                return false;
    return true;
}

int MarkerPixels(const QImage& aImage)
{
    int count = 0;
    for (int y = 0; y < aImage.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(aImage.constScanLine(y));
        for (int x = 0; x < aImage.width(); ++x)
            if ((line[x] & 0xffffff) == 0xff00ff)
                ++count;
    }
    return count;
}

} // namespace

int main(int aArgc, char** aArgv)
{
    QGuiApplication app(aArgc, aArgv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: first_screen_watch TIMEOUT_S PROGRAM [ARGS...]\n");
        return 2;
    }
    const qint64 timeoutMs = qint64(args[1].toDouble() * 1000);
    QScreen* screen = QGuiApplication::primaryScreen();
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    program.start(args[2], args.mid(3));
    qint64 windowMs = -1;
    qint64 markerMs = -1;
    while (clock.elapsed() < timeoutMs && program.state() != QProcess::NotRunning) {
        const qint64 grabbedAt = clock.elapsed();
        const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (windowMs < 0 && !IsOneColour(image))
            windowMs = grabbedAt;
        if (MarkerPixels(image) >= 400) {
            markerMs = grabbedAt;
            break;
        }
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    std::printf("window_ms=%lld first_screen_ms=%lld\n", static_cast<long long>(windowMs),
                static_cast<long long>(markerMs));
    return markerMs < 0 ? 1 : 0;
}
