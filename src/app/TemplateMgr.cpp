/*
 * Builds template paths from a data folder and a language, and puts the shipped default on disk
 * when it is absent. The overloads without a folder take the application's data folder and pass it
 * to those that do the work. Nothing is cached, so each call looks at the disk afresh.
 */
#include "app/TemplateMgr.h"

#include "app/FolderFileOps.h"
#include "app/MyApp.h"
#include "foundation/ZoFileUtils.h"

#include <QDir>
#include <QFile>

namespace {

QString LangFolder(TZoLangType aLangType)
{
    switch (aLangType) {
    case ltPlainText:
        return QStringLiteral("text");
    case ltHtml:
        return QStringLiteral("html");
    case ltCss:
        return QStringLiteral("css");
    case ltJs:
        return QStringLiteral("js");
    case ltUndefined:
        break;
    }
    return {};
}

QString WithSlash(const QString& aFolder)
{
    // An empty folder stays empty: a slash added to it would turn a relative path into one at the
    // file system's root. "/data" becomes "/data/", and "/data/" is left alone.
    return aFolder.isEmpty() || aFolder.endsWith(u'/') ? aFolder : aFolder + u'/';
}

} // namespace

QString TTemplateMgr::GetRootFolderForLang(TZoLangType aLangType, const QString& aDataFolder)
{
    return WithSlash(aDataFolder) + QStringLiteral("Templates/") + LangFolder(aLangType);
}

QString TTemplateMgr::GetDefaultTemplateFile(TZoLangType aLangType, const QString& aDataFolder)
{
    return GetRootFolderForLang(aLangType, aDataFolder) + QStringLiteral("/Default") +
           QString::fromStdString(LangTypeToFileExt(aLangType));
}

QString TTemplateMgr::GetRootFolderForLang(TZoLangType aLangType)
{
    return GetRootFolderForLang(aLangType, App().GetAppDataFolder());
}

QString TTemplateMgr::GetDefaultTemplateFile(TZoLangType aLangType)
{
    return GetDefaultTemplateFile(aLangType, App().GetAppDataFolder());
}

QString TTemplateMgr::EnsureDefaultTemplateFile(TZoLangType aLangType, const QString& aDataFolder)
{
    // An undefined language has no folder name, and an empty data folder would put templates under
    // the current directory.
    if (LangFolder(aLangType).isEmpty() || aDataFolder.isEmpty())
        return {};
    const QString file = GetDefaultTemplateFile(aLangType, aDataFolder);
    if (IsExistingFile(file))
        return file;
    QFile shipped(
        QStringLiteral(":/templates/%1/Default%2")
            .arg(LangFolder(aLangType), QString::fromStdString(LangTypeToFileExt(aLangType))));
    // The resource is opened first, so a language without a shipped template leaves no new folder
    // behind.
    if (!shipped.open(QIODevice::ReadOnly) ||
        !QDir().mkpath(GetRootFolderForLang(aLangType, aDataFolder)))
        return {};
    // A resource copied with QFile::copy would be read-only; the template is the user's
    // to edit. A template made meanwhile by someone else is kept as it is.
    TFolderFileOps::CreateFileExclusively(file, shipped.readAll());
    // Existence decides, not the result of the creation, so a file that another process made first
    // also counts as success.
    return IsExistingFile(file) ? file : QString();
}
