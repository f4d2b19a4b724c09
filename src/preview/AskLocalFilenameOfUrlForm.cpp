/*
 * Builds the remote-file dialog and carries its two ways to an editor: the text fetched from the
 * URL, or a file on disk. The first showing starts the download and queues the lookup of a
 * remembered local path; DownloadDone then keeps the text and reveals the remote button.
 * OpenDownload and OpenLocalFile both store the editor they obtained and then accept, while a
 * failure in either shows an error and leaves the dialog open for another try. The caller has to
 * set the file info and the CSS rule before the first showing, because showEvent reads both.
 */
#include "preview/AskLocalFilenameOfUrlForm.h"

#include "foundation/ProcQueue.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "preview/RemoteFileDownload.h"
#include "preview/WebPreviewHelper.h"
#include "toolkit/ZoHtmlLabel.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString KStillDownloading = QStringLiteral("Stil downloading remote file...");

// The match is exact and case-sensitive: "css" gives ltCss, but "CSS" or "text/css" would give
// ltPlainText.
TZoLangType LangOfContentType(const QString& aContentType)
{
    if (aContentType == QLatin1String("css"))
        return ltCss;
    if (aContentType == QLatin1String("js"))
        return ltJs;
    return ltPlainText;
}

// Changes one role in a copy of the label's palette, so the other colours stay as they were.
void SetLabelColor(QLabel& aLabel, const QColor& aColor)
{
    QPalette p = aLabel.palette();
    p.setColor(QPalette::WindowText, aColor);
    aLabel.setPalette(p);
}

} // namespace

// The child widgets and the download have the dialog as parent, so Qt frees them with it and no
// delete is needed. The click handlers go through ShowError and ChooseFile at the time of the
// click, so a caller can replace either after construction.
TfrmAskLocalFilenameOfUrl::TfrmAskLocalFilenameOfUrl(IWorkSpace& aWorkspace,
                                                     TWebPreviewHelper& aHelper, QWidget* aParent)
    : QDialog(aParent), FWorkspace(aWorkspace), FHelper(aHelper),
      FDownload(new TRemoteFileDownload(this)), FLblTitle(new QLabel(this)),
      FLblURL(new TZoHtmlLabel(this)), FLblDownloadAndOpen(new TZoHtmlLabel(this)),
      FLblDownloading(new QLabel(QStringLiteral("Downloading file..."), this)),
      FBtnOpenRemoteFile(new QPushButton(QStringLiteral("Open &Remote File"), this)),
      FEdtFile(new QLineEdit(this)), FBtnOpenFile(new QPushButton(QStringLiteral("..."), this)),
      FBtnOpenLocalFile(new QPushButton(QStringLiteral("Open &Local File"), this)),
      FBtnCancel(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frmAskLocalFilenameOfUrl"));
    setWindowTitle(QStringLiteral("Open remote file"));
    setModal(true);
    FLblTitle->setObjectName(QStringLiteral("lblTitle"));
    FLblURL->setObjectName(QStringLiteral("lblURL"));
    FLblDownloadAndOpen->setObjectName(QStringLiteral("lblDownloadAndOpen"));
    FLblDownloading->setObjectName(QStringLiteral("lblDownloading"));
    FBtnOpenRemoteFile->setObjectName(QStringLiteral("btnOpenRemoteFile"));
    FEdtFile->setObjectName(QStringLiteral("edtFile"));
    FBtnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    FBtnOpenLocalFile->setObjectName(QStringLiteral("btnOpenLocalFile"));
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));

    FLblDownloadAndOpen->setText(QStringLiteral(
        "1 - <a href=\"#\"><b></b></a>Download and open remote file in code editor."));
    FLblDownloading->setToolTip(KStillDownloading);
    // Each of these two buttons appears only once it has something to open: the remote one after a
    // successful download, the local one while the file field holds more than white space.
    FBtnOpenRemoteFile->hide();
    FBtnOpenLocalFile->hide();
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the file
    // field could then press one of these three.
    FBtnOpenRemoteFile->setAutoDefault(false);
    FBtnOpenLocalFile->setAutoDefault(false);
    FBtnOpenFile->setAutoDefault(false);

    // Names complete from the file system as they are typed; the model reads folders lazily
    // on its own thread.
    auto* files = new QFileSystemModel(this);
    files->setRootPath(QString());
    auto* completer = new QCompleter(files, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    FEdtFile->setCompleter(completer);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FEdtFile, 1);
    fileRow->addWidget(FBtnOpenFile);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FBtnOpenRemoteFile);
    buttons->addStretch();
    buttons->addWidget(FBtnOpenLocalFile);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FLblTitle);
    layout->addWidget(FLblURL);
    layout->addWidget(new QLabel(QStringLiteral("You can either:"), this));
    layout->addWidget(FLblDownloadAndOpen);
    layout->addWidget(FLblDownloading);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "2 - Or open the local copy of the remote file, if you've downloaded it before:"),
        this));
    layout->addLayout(fileRow);
    layout->addLayout(buttons);

    ShowError = [](const QString& aText) { ShowErrorMsg(aText); };
    // The chooser starts at whatever path the field holds at that moment.
    ChooseFile = [this](const QString& aFilter) {
        return QFileDialog::getOpenFileName(this, QString(), FEdtFile->text(), aFilter);
    };

    // Copies the plain URL from FFileInfo, not the label's text, which is HTML.
    connect(FLblURL, &TZoHtmlLabel::clicked, this,
            [this] { QApplication::clipboard()->setText(FFileInfo.FullUrl); });
    connect(FLblDownloadAndOpen, &QLabel::linkActivated, this, [this] { OpenDownload(); });
    connect(FBtnOpenRemoteFile, &QPushButton::clicked, this, [this] { OpenDownload(); });
    connect(FBtnOpenLocalFile, &QPushButton::clicked, this, [this] { OpenLocalFile(); });
    connect(FBtnOpenFile, &QPushButton::clicked, this, [this] { BrowseLocalFile(); });
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs for typed text, for a path from the chooser and for the remembered path alike, so none
    // of those places has to update the button itself.
    connect(FEdtFile, &QLineEdit::textChanged, this, [this](const QString& aText) {
        FBtnOpenLocalFile->setVisible(!aText.trimmed().isEmpty());
    });
    // Closing, however it happens, ends the download.
    connect(this, &QDialog::finished, FDownload, &TRemoteFileDownload::Abort);
}

TfrmAskLocalFilenameOfUrl::~TfrmAskLocalFilenameOfUrl() = default;

// Call this before the dialog is first shown: it starts no download itself, and showEvent starts
// one only the first time.
void TfrmAskLocalFilenameOfUrl::SetFileInfo(const TExternalFileInfo& aFileInfo)
{
    FFileInfo = aFileInfo;
    // Text fetched for an earlier URL must not be opened under the new one.
    FDownloadedText.clear();
    QString url = aFileInfo.FullUrl;
    // FormatPathAsHtml rewrites its argument in place. When it reports failure, the URL is taken
    // afresh and escaped, so that characters such as & or < are not read as markup by the label.
    if (!FormatPathAsHtml(url, /*aGreyFolder*/ true, /*aBoldName*/ true, QLatin1Char('/')))
        url = EscapeHtml(aFileInfo.FullUrl);
    FLblURL->setText(url);
    // The conversion to rich text escapes the URL, and WhiteSpacePre keeps the blank line before
    // the hint.
    FLblURL->setToolTip(Qt::convertFromPlainText(
        aFileInfo.FullUrl + QStringLiteral("\n\nClick to copy to clipboard"), Qt::WhiteSpacePre));
}

void TfrmAskLocalFilenameOfUrl::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Qt sends a show event each time the dialog is shown again; without the flag a later one
    // would restart the download and overwrite the path the user typed.
    if (FShownOnce)
        return;
    FShownOnce = true;
    StartDownload();
    if (FFileInfo.ContentType != QLatin1String("css"))
        FLblTitle->setText(QStringLiteral("You are trying to open a remote file:"));
    else if (!CssRule.isEmpty())
        FLblTitle->setText(
            QStringLiteral("You are trying to locate a CSS style defined in remote file:"));
    else
        FLblTitle->setText(QStringLiteral("You are trying to open a remote css file:"));
    ProcQueue::Enqueue(
        [this] {
            // A non-empty path also fires textChanged, which reveals the local button. The cursor
            // then goes to the end without selecting, so typing does not replace the path.
            FEdtFile->setText(FHelper.GetLocalFilenameByUrl(FFileInfo.FullUrl));
            FEdtFile->end(/*aMark*/ false);
        },
        this);
}

void TfrmAskLocalFilenameOfUrl::StartDownload()
{
    if (FFileInfo.FullUrl.isEmpty())
        return;
    FLblDownloading->setText(QStringLiteral("Downloading file..."));
    FLblDownloading->setToolTip(KStillDownloading);
    FLblDownloading->setCursor(Qt::BusyCursor);
    FDownload->Start(FFileInfo.FullUrl,
                     [this](const TRemoteDownloadResult& aResult) { DownloadDone(aResult); });
}

// Ends the busy state for both outcomes. Only success stores the text, so after a failure
// FDownloadedText stays empty and OpenDownload reports an error.
void TfrmAskLocalFilenameOfUrl::DownloadDone(const TRemoteDownloadResult& aResult)
{
    FLblDownloading->unsetCursor();
    if (aResult.Ok) {
        FDownloadedText = aResult.Text;
        FLblDownloading->setText(QStringLiteral("File's downloaded."));
        SetLabelColor(*FLblDownloading, QColor(0x80, 0x80, 0x80));
        FLblDownloading->setToolTip(QString());
        FBtnOpenRemoteFile->show();
        return;
    }
    // Shown as the server's or the network's own words, never as a crash.
    FLblDownloading->setText(QStringLiteral("Downloaded failed! ") + aResult.Error);
    SetLabelColor(*FLblDownloading, Qt::red);
    FLblDownloading->setToolTip(
        QStringLiteral("If you have a proxy try disabling it temporarily."));
}

void TfrmAskLocalFilenameOfUrl::OpenDownload()
{
    // The link can be clicked from the start, unlike the button, so this is reached while the
    // download still runs; IsRunning picks the message.
    if (FDownloadedText.isEmpty()) {
        ShowError(FDownload->IsRunning() ? KStillDownloading
                                         : QStringLiteral("The file downloaded failed!"));
        return;
    }
    ICodeEditor* editor = FWorkspace.CreateNewFile(
        LangOfContentType(FFileInfo.ContentType), FDownloadedText, QString(),
        ProposedDownloadFileName(FFileInfo.FullUrl, FFileInfo.ContentType), FFileInfo.FullUrl,
        /*aSaveImmediately*/ false, /*aCreatePreview*/ true);
    // The downloaded text is kept, so the user can try again or turn to a local copy.
    if (!editor) {
        ShowError(QStringLiteral("Error creating a new file in the code editor!"));
        return;
    }
    FOpenedCodeEditor = editor;
    accept();
}

void TfrmAskLocalFilenameOfUrl::OpenLocalFile()
{
    const QString name = FEdtFile->text().trimmed();
    // isFile is false for a folder as well as for a missing path, so both are refused here.
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        ShowError(name.isEmpty()
                      ? QStringLiteral("Please specify the local file name!")
                      : FormatPercentS(QStringLiteral("The file [%s] doesn't exist!"), {name}));
        FEdtFile->setFocus();
        return;
    }
    // The absolute path serves the editor lookup, the opening and the stored mapping, so a name
    // typed relative to the current directory still means the same file later.
    const QString path = QFileInfo(name).absoluteFilePath();
    ICodeEditor* editor = FWorkspace.GetCodeEditorByFileName(path);
    // An editor that already has the file is reused. Otherwise the file is opened, read-only when
    // it can't be written, and the editor is looked up again by the same path.
    if (!editor) {
        FWorkspace.OpenFile(path, /*aReadOnly*/ !QFileInfo(path).isWritable(),
                            /*aStartParserThreadAndWait*/ false);
        editor = FWorkspace.GetCodeEditorByFileName(path);
    }
    if (!editor) {
        ShowError(QStringLiteral("Error opening the file in the code editor"));
        return;
    }
    FOpenedCodeEditor = editor;
    // Saved only once an editor exists, so a file that failed to open is not remembered for the
    // URL.
    FHelper.SaveURLAndLocalFileMap(FFileInfo.FullUrl, path);
    accept();
}

// Qt separates filters by ";;" and preselects the first: "css" gives "Style sheets (*.css);;All
// files (*)".
QString TfrmAskLocalFilenameOfUrl::LocalFileFilter() const
{
    const QString all = QStringLiteral("All files (*)");
    if (FFileInfo.ContentType == QLatin1String("css"))
        return QStringLiteral("Style sheets (*.css);;") + all;
    if (FFileInfo.ContentType == QLatin1String("js"))
        return QStringLiteral("Scripts (*.js);;") + all;
    return all;
}

void TfrmAskLocalFilenameOfUrl::BrowseLocalFile()
{
    const QString chosen = ChooseFile(LocalFileFilter());
    // An empty answer means the chooser was cancelled, and the path already in the field stays.
    if (!chosen.isEmpty())
        FEdtFile->setText(chosen);
}

ICodeEditor* ShowAskLocalFilenameOfUrlDialog(const TExternalFileInfo& aFile,
                                             const QString& aCssRule, IWorkSpace& aWorkspace,
                                             TWebPreviewHelper& aHelper, QWidget* aParent)
{
    TfrmAskLocalFilenameOfUrl dialog(aWorkspace, aHelper, aParent);
    dialog.SetFileInfo(aFile);
    dialog.CssRule = aCssRule;
    dialog.exec();
    // The result of exec is not needed: the editor is set only right before accept, so closing the
    // dialog gives nullptr.
    return dialog.OpenedCodeEditor();
}
