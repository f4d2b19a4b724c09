// "Open remote file": a style sheet or script of a page from the web is to be edited. The
// dialog downloads it at once and offers either to open the downloaded text in a new code
// editor (saved only when the user saves it, under a name taken from the URL), or to open a
// local copy the user names, which is then remembered for the URL (TWebPreviewHelper) and
// proposed the next time. Closing the dialog aborts the download.
#pragma once

#include "foundation/InspectorTypes.h"

#include <QDialog>
#include <QString>

#include <functional>

class ICodeEditor;
class IWorkSpace;
class QLabel;
class QLineEdit;
class QPushButton;
class TRemoteFileDownload;
class TWebPreviewHelper;
class TZoHtmlLabel;
struct TRemoteDownloadResult;

class TfrmAskLocalFilenameOfUrl final : public QDialog
{
    Q_OBJECT

public:
    // aWorkspace and aHelper outlive the dialog.
    TfrmAskLocalFilenameOfUrl(IWorkSpace& aWorkspace, TWebPreviewHelper& aHelper,
                              QWidget* aParent = nullptr);
    ~TfrmAskLocalFilenameOfUrl() override;

    // The remote file; setting it shows its URL and forgets a downloaded text.
    const TExternalFileInfo& FileInfo() const { return FFileInfo; }
    void SetFileInfo(const TExternalFileInfo& aFileInfo);
    // The style to locate; empty when the user only opens the file.
    QString CssRule;
    // The editor the dialog opened; nullptr until then.
    ICodeEditor* OpenedCodeEditor() const { return FOpenedCodeEditor; }

    // How errors reach the user (an error box by default).
    std::function<void(const QString& aText)> ShowError;
    // Asks for a local file with a QFileDialog filter; empty when cancelled.
    std::function<QString(const QString& aFilter)> ChooseFile;

    // Opens the downloaded text in a new code editor, or says why there is none.
    void OpenDownload();
    // Opens the file named in edtFile.
    void OpenLocalFile();
    // The chooser's filter: the remote file's own type first.
    QString LocalFileFilter() const;

    TRemoteFileDownload& Download() const { return *FDownload; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void StartDownload();
    void DownloadDone(const TRemoteDownloadResult& aResult);
    void BrowseLocalFile();

    IWorkSpace& FWorkspace;
    TWebPreviewHelper& FHelper;
    TExternalFileInfo FFileInfo;
    ICodeEditor* FOpenedCodeEditor = nullptr;
    TRemoteFileDownload* FDownload;
    QString FDownloadedText;
    bool FShownOnce = false;

    QLabel* FLblTitle;
    TZoHtmlLabel* FLblURL;
    TZoHtmlLabel* FLblDownloadAndOpen;
    QLabel* FLblDownloading;
    QPushButton* FBtnOpenRemoteFile;
    QLineEdit* FEdtFile;
    QPushButton* FBtnOpenFile;
    QPushButton* FBtnOpenLocalFile;
    QPushButton* FBtnCancel;
};

// Shows the dialog modally for aFile; the code editor it opened, or nullptr when the user
// closed it.
ICodeEditor* ShowAskLocalFilenameOfUrlDialog(const TExternalFileInfo& aFile,
                                             const QString& aCssRule, IWorkSpace& aWorkspace,
                                             TWebPreviewHelper& aHelper, QWidget* aParent);
