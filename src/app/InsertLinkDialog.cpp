/*
 * Lets the user type a link or pick a file for it, and hands the result back as an href and a
 * target. ShowInsertLinkDialog fills the controls, runs the dialog and reads them back after it
 * was accepted. The file button works in a circle: UrlToPath turns the box's text into a path to
 * start from, and PathToUrl turns the picked path into the new text.
 */
#include "app/InsertLinkDialog.h"

#include "app/ZoEdit.h"
#include "foundation/ZoFileUtils.h"
#include "toolkit/ZoChromeButton.h"
#include "toolkit/ZoUiUtils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

TdlgInsertLink::TdlgInsertLink(QWidget* aParent)
    : TdlgBase(aParent), lblUrl(new QLabel(QStringLiteral("URL"), pnlMain)),
      edtUrl(new TZoEdit(pnlMain)), btnOpenFile(new TzoChromeButton(pnlMain)),
      chkBlankTarget(new QCheckBox(QStringLiteral("Open link in &new window"), pnlMain)),
      btnRemoveLink(new TzoChromeButton(pnlBottom))
{
    setWindowTitle(QStringLiteral("Insert Hyperlink"));
    edtUrl->setObjectName(QStringLiteral("edtUrl"));
    btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    btnOpenFile->setText(QStringLiteral("&Select a File"));
    btnRemoveLink->setObjectName(QStringLiteral("btnRemoveLink"));
    btnRemoveLink->setText(QStringLiteral("&Remove Link"));
    chkBlankTarget->setObjectName(QStringLiteral("chkBlankTarget"));
    lblUrl->setBuddy(edtUrl);

    auto* row = new QHBoxLayout;
    row->addWidget(edtUrl, 1);
    row->addWidget(btnOpenFile);
    MainLayout()->addWidget(lblUrl);
    MainLayout()->addLayout(row);
    MainLayout()->addWidget(chkBlankTarget);
    BottomLayout()->insertWidget(0, btnRemoveLink);
    edtUrl->setMinimumWidth(420);

    PickFile = [](QString& aFileName, const QString& aInitialDir) {
        return ExecOpenFileDialog(aFileName, aInitialDir, QString(), /*aAllowNonExisting*/ false);
    };
    connect(btnOpenFile, &QToolButton::clicked, this, &TdlgInsertLink::btnOpenFileClick);
    connect(btnRemoveLink, &QToolButton::clicked, this, &TdlgInsertLink::btnRemoveLinkClick);
}

QString TdlgInsertLink::PathToUrl(const QString& aPath)
{
    QString encoded;
    for (const QChar c : aPath) {
        if (c == u' ' || c == u'#' || c == u'?' || c == u'%' || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            encoded += QString::fromLatin1(QByteArray(1, char(c.unicode())).toPercentEncoding());
        else
            encoded += c;
    }
    return IsAbsolutePath(aPath) ? QStringLiteral("file://") + encoded : encoded;
}

QString TdlgInsertLink::UrlToPath(const QString& aUrl)
{
    const QUrl url(aUrl.trimmed());
    if (url.isLocalFile())
        return url.toLocalFile();
    if (!url.scheme().isEmpty())
        return {};
    return url.path(QUrl::FullyDecoded);
}

void TdlgInsertLink::btnOpenFileClick()
{
    QString file;
    QString initialDir;
    if (!edtUrl->text().trimmed().isEmpty()) {
        file = UrlToPath(edtUrl->text());
        // The path is tried as it stands first, and against the base folder only if that finds
        // nothing. If neither names an existing file, the name is cleared and the chooser starts
        // in the base folder.
        if (!file.isEmpty() && !IsExistingFile(file) && !FBaseUrl.isEmpty())
            file = ExpandRelativePath(file, FBaseUrl);
        if (IsExistingFile(file))
            initialDir = QFileInfo(file).absolutePath();
        else
            file.clear();
    }
    if (initialDir.isEmpty() && IsExistingDirectory(FBaseUrl))
        initialDir = FBaseUrl;
    if (!PickFile || !PickFile(file, initialDir))
        return;
    QString path = file;
    // When no relative path can be made, the full path is kept and PathToUrl makes a file URL of
    // it.
    if (!FBaseUrl.isEmpty())
        if (const QString relative = MakeRelativePath(file, FBaseUrl); !relative.isEmpty())
            path = relative;
    edtUrl->setText(PathToUrl(path));
}

// Removal is reported as an accepted dialog with an empty URL, so ShowInsertLinkDialog returns
// true and its caller must treat an empty aUrl as "no link".
void TdlgInsertLink::btnRemoveLinkClick()
{
    edtUrl->clear();
    accept();
}

void TdlgInsertLink::keyPressEvent(QKeyEvent* aEvent)
{
    // The base class handles the key first. If that already closed the dialog, btnOK is no longer
    // visible and is not clicked a second time.
    TdlgBase::keyPressEvent(aEvent);
    const bool enter = aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter;
    if (enter && btnOK->isEnabled() && btnOK->isVisible())
        btnOK->click();
}

bool ShowInsertLinkDialog(QString& aUrl, QString& aTarget, const QString& aBaseUrl)
{
    TdlgInsertLink dialog;
    dialog.edtUrl->setText(aUrl);
    dialog.SetBaseUrl(aBaseUrl);
    // "_BLANK" ticks the box as well, and comes back as "_blank".
    dialog.chkBlankTarget->setChecked(
        aTarget.compare(QStringLiteral("_blank"), Qt::CaseInsensitive) == 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    aUrl = dialog.edtUrl->text();
    aTarget = dialog.chkBlankTarget->isChecked() ? QStringLiteral("_blank") : QString();
    return true;
}
