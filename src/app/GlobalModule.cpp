/*
 * Turns icon names and list numbers into icons drawn from the SVG files in the program's
 * resources. A number is first mapped to a name, a name to a resource path, and the resulting icon
 * is kept in a cache for the next request. The constructor registers the object as the shared
 * instance and the destructor clears that pointer. Neither the pointer nor the cache is locked, so
 * both belong to one thread.
 */
#include "app/GlobalModule.h"

#include <QFile>

namespace {

TdmGlobal* GlobalInstance = nullptr;

// The resource file of an icon name; the logo's name is the one the About box asks for.
QString ResourceOf(const QString& aName)
{
    const QString file = aName == QLatin1String("AppLogo128") ? QStringLiteral("app-logo") : aName;
    return QStringLiteral(":/icons/%1.svg").arg(file);
}

} // namespace

TdmGlobal::TdmGlobal()
{
    Q_ASSERT(!GlobalInstance);
    GlobalInstance = this;
}

TdmGlobal::~TdmGlobal()
{
    GlobalInstance = nullptr;
}

TdmGlobal* TdmGlobal::Inst()
{
    return GlobalInstance;
}

QStringList TdmGlobal::IconNames()
{
    return {QStringLiteral("bold"),      QStringLiteral("italic"),
            QStringLiteral("underline"), QStringLiteral("link"),
            QStringLiteral("menu"),      QStringLiteral("folder-open-alt"),
            QStringLiteral("folder"),    QStringLiteral("folder-open"),
            QStringLiteral("file"),      QStringLiteral("save"),
            QStringLiteral("undo"),      QStringLiteral("redo"),
            QStringLiteral("word-wrap"), QStringLiteral("format-source"),
            QStringLiteral("AppLogo128")};
}

// "save" is looked up as ":/icons/save.svg". The existence check is what makes an unknown name
// give a null icon: a QIcon built from a missing file name is not null. The null result is cached
// as well, so the resource is not searched for again.
QIcon TdmGlobal::Icon(const QString& aName) const
{
    if (const auto found = FIcons.constFind(aName); found != FIcons.cend())
        return *found;
    const QString resource = ResourceOf(aName);
    const QIcon icon = QFile::exists(resource) ? QIcon(resource) : QIcon();
    FIcons.insert(aName, icon);
    return icon;
}

QIcon TdmGlobal::Icons16(int aIndex) const
{
    // The numbers have gaps: 8 to 10, for example, fall through to the null icon.
    switch (aIndex) {
    case ii16FolderClosed:
        return Icon(QStringLiteral("folder"));
    case ii16FolderOpen:
        return Icon(QStringLiteral("folder-open"));
    case ii16Save:
        return Icon(QStringLiteral("save"));
    case ii16Undo:
        return Icon(QStringLiteral("undo"));
    case ii16Redo:
        return Icon(QStringLiteral("redo"));
    case ii16WordWrap:
        return Icon(QStringLiteral("word-wrap"));
    case ii16FormatSrc:
        return Icon(QStringLiteral("format-source"));
    default:
        return QIcon();
    }
}
