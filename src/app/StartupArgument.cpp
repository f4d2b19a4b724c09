#include "app/StartupArgument.h"

#include "foundation/ZoNetUtils.h"

#include <QRegularExpression>
#include <QUrl>

TStartupArgument ResolveStartupArgument(const QString& aArgument)
{
    static const QRegularExpression address(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch scheme = address.match(aArgument);
    if (!scheme.hasMatch())
        return {aArgument, {}};
    const QString name = scheme.captured(1).toLower();
    if (name == u"file") {
        // "file:///path" and "file://localhost/path" name a file here; any other host does not.
        if (IsFileUrl(aArgument)) {
            try {
                return {FileUrlToPath(aArgument), {}};
            } catch (const EZoUrlDecodeError&) {
                return {{}, QStringLiteral("it is not a valid file address")};
            }
        }
        const QUrl url(aArgument);
        if (url.isValid() && url.host().compare(u"localhost", Qt::CaseInsensitive) == 0 &&
            url.path().startsWith(QLatin1Char('/')))
            return {url.path(QUrl::FullyDecoded), {}};
        return {{}, QStringLiteral("it is not the address of a file on this computer")};
    }
    if (name == u"http" || name == u"https")
        return {{},
                QStringLiteral("it is a web address, and Vantle edits files on this computer; "
                               "save the page to a file and open that")};
    // "c:" and the like are no Linux paths either, but a name such as "notes:draft.txt" is
    // one: only an address with "//" after its scheme is taken for an address.
    if (aArgument.mid(scheme.capturedLength()).startsWith(QLatin1String("//")))
        return {{}, QStringLiteral("it is an address, not a file")};
    return {aArgument, {}};
}
