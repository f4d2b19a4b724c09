/*
 * Decides whether dropped data is worth taking, opens it through the workspace, and chooses the
 * action reported to the source. The check is looser than the opening: any text that is not blank
 * is accepted, and Drop then ignores what names neither a file nor a link.
 */
#include "app/MainFormDrop.h"

#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IWorkSpace.h"

#include <QMimeData>
#include <QUrl>

namespace {

void OpenDroppedFile(const QString& aFile, IWorkSpace& aWorkspace)
{
    if (IsExistingFile(aFile))
        aWorkspace.OpenFile(aFile, IsFileReadOnly(aFile), false);
}

} // namespace

bool TMainFormDrop::CanAccept(const QMimeData& aData)
{
    return aData.hasUrls() || (aData.hasText() && !aData.text().trimmed().isEmpty());
}

void TMainFormDrop::Drop(const QMimeData& aData, IWorkSpace& aWorkspace)
{
    const QList<QUrl> urls = aData.urls();
    // Data with URLs is judged by them alone; text that came along is not read, so one item is not
    // opened twice.
    if (!urls.isEmpty()) {
        for (const QUrl& url : urls) {
            // A file manager hands files over as file URLs: these are files the user
            // dropped, opened like any file the user asks for.
            if (url.isLocalFile())
                OpenDroppedFile(url.toLocalFile(), aWorkspace);
            else if (const QString link = url.toString(); IsUrl(link))
                aWorkspace.OpenUrlInNewWebPreviewTab(link, true);
        }
        return;
    }
    const QString text = aData.text().trimmed();
    if (text.isEmpty())
        return;
    if (IsAbsolutePath(text) && IsExistingFile(text))
        OpenDroppedFile(text, aWorkspace);
    else if (IsUrl(text))
        aWorkspace.OpenUrlInNewWebPreviewTab(text, true);
}

Qt::DropAction TMainFormDrop::ResultAction(Qt::DropAction aProposed, Qt::DropActions aPossible)
{
    // A proposed move becomes a copy if the source offers copy and move, and IgnoreAction if it
    // offers only move.
    if (aProposed != Qt::MoveAction)
        return aProposed;
    return aPossible.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}
