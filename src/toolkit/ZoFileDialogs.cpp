/*
 * Holds two independent helpers: one runs a modal folder dialog, the other measures ever shorter
 * forms of a path until one fits.
 */
#include "toolkit/ZoFileDialogs.h"

#include "foundation/ZoFileUtils.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStringList>

bool BrowseForFolder(QString& aFolder, const QString& aTitle, QWidget* aParent)
{
    QFileDialog dialog(aParent, aTitle);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (!aFolder.isEmpty()) {
        dialog.setDirectory(IsExistingDirectory(aFolder) ? aFolder
                                                         : QFileInfo(aFolder).absolutePath());
        dialog.selectFile(aFolder);
    }
    // Cancelling leaves aFolder as the caller passed it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    aFolder = chosen.first();
    return true;
}

QString MinimizeFileName(const QString& aFileName, const QFontMetrics& aMetrics, int aMaxWidth)
{
    if (aMetrics.horizontalAdvance(aFileName) <= aMaxWidth)
        return aFileName;

    const QString ellipsis = QStringLiteral("…");
    // Without a slash this is -1, so the name below starts at 0 and is the whole text.
    const qsizetype slash = aFileName.lastIndexOf(u'/');
    const QString name = aFileName.mid(slash + 1);
    if (slash >= 0) {
        // Keep the first folder (where the path starts) as long as possible and drop folders
        // after it, nearest to the start first: the folders next to the name tell most.
        const QStringList dirs = aFileName.left(slash).split(u'/');
        // An absolute path splits into an empty first part, so two parts are needed to give
        // "/home" when joined.
        const qsizetype head = dirs.first().isEmpty() ? 2 : 1; // "/home" or "site"
        const QString headText = dirs.mid(0, head).join(u'/');
        // Counts the folders kept next to the name, starting one short of all, since the full path
        // has already failed to fit. "/home/web/site/css/a.css" gives "/home/…/site/css/a.css",
        // then "/home/…/css/a.css", then "/home/…/a.css". A file directly under the root starts
        // below 0 and skips the loop.
        for (qsizetype keep = dirs.size() - head - 1; keep >= 0; --keep) {
            QStringList parts{headText, ellipsis};
            parts += dirs.mid(dirs.size() - keep);
            parts += name;
            const QString candidate = parts.join(u'/');
            if (aMetrics.horizontalAdvance(candidate) <= aMaxWidth)
                return candidate;
        }
        const QString bare = ellipsis + u'/' + name;
        if (aMetrics.horizontalAdvance(bare) <= aMaxWidth)
            return bare;
    }
    return aMetrics.elidedText(name, Qt::ElideMiddle, aMaxWidth);
}
