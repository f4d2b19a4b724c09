/*
 * Vets the URL first, then looks for a program, then starts it, so a refused URL is reported as
 * such even when no browser is installed.
 */
#include "foundation/ZoBrowsers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QStringList BrowserProgramNames(TZoBrowserKind aKind)
{
    switch (aKind) {
    case TZoBrowserKind::Chrome:
        return {QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable"),
                QStringLiteral("chromium"), QStringLiteral("chromium-browser")};
    case TZoBrowserKind::Firefox:
        return {QStringLiteral("firefox"), QStringLiteral("firefox-esr")};
    case TZoBrowserKind::DefaultBrowser:
        return {QStringLiteral("xdg-open")};
    }
    return {};
}

QString FindInstalledBrowser(TZoBrowserKind aKind)
{
    for (const QString& name : BrowserProgramNames(aKind)) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool IsLaunchableUrl(const QString& aUrl)
{
    const QString text = aUrl.trimmed();
    // A leading dash would make the argument look like a command-line option.
    if (text.isEmpty() || text != aUrl || text.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QUrl url(text);
    if (!url.isValid())
        return false;
    // Text without a scheme, such as "page.html", yields an empty one here and is refused.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("file");
}

TZoBrowserStart OpenUrlInBrowser(TZoBrowserKind aKind, const QString& aUrl)
{
    if (!IsLaunchableUrl(aUrl))
        return TZoBrowserStart::UrlRefused;
    const QString program = FindInstalledBrowser(aKind);
    if (program.isEmpty())
        return TZoBrowserStart::NotInstalled;
    // Started means only that the process was launched; its later exit code is not seen.
    return QProcess::startDetached(program, {aUrl}) ? TZoBrowserStart::Started
                                                    : TZoBrowserStart::StartFailed;
}
