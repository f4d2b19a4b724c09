#include "toolkit/ZoScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int HtmlFontSizeInPxForDpi(double aPixelsPerInch)
{
    // std::nearbyint in the default rounding mode rounds halves to even, like the
    // rounding the sizes were tuned with.
    const double points = std::nearbyint(8.0 * aPixelsPerInch / 96.0);
    return static_cast<int>(std::nearbyint(points * aPixelsPerInch / 72.0)) - 1;
}

int DefaultHtmlFontSizeInPx()
{
    static const int size = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return HtmlFontSizeInPxForDpi(screen ? screen->logicalDotsPerInch() : 96.0);
    }();
    return size;
}
