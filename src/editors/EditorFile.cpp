#include "editors/EditorFile.h"

#include "editors/EditorFileSaver.h"
#include "editors/EditorOutsideChanges.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ParsedSourceSize.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/IEditorContentService.h"
#include "toolkit/MsgPaneFrame.h"
#include "toolkit/ZoUiUtils.h"

#include <QTimer>
#include <QWidget>

TEditorFile::TEditorFile(QWidget& aFrame, TzoCodeEditor& aControl,
                         const TEditorServices& aServices, THandlers aHandlers)
    : FFrame(aFrame), FControl(aControl), FServices(aServices), FHandlers(std::move(aHandlers)),
      FFileOriginalEncoding(Utf8CharsetInfo())
{
    FOutsideChanges = std::make_unique<TEditorOutsideChanges>(TEditorOutsideChanges::THandlers{
        [this] { ModifiedOutside(); },
        // The editor goes on with the file under its new name.
        [this](const QString& aNewName) { Adopt(aNewName, FControl.GetText()); },
        [this] { DeletedOutside(); }});
}

TEditorFile::~TEditorFile() = default;

bool TEditorFile::OutsideChangesSettled() const
{
    return FOutsideChanges->IsSettled();
}

bool TEditorFile::LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                               bool aStartParserThreadAndWait)
{
    if (!IsExistingFile(aFile))
        return false;
    return Load(aFile, ReadFileToBytes(aFile), aIsTemplateFile, aReadOnly,
                aStartParserThreadAndWait);
}

bool TEditorFile::LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes,
                                    bool aReadOnly, bool aStartParserThreadAndWait)
{
    if (!IsExistingFile(aFile))
        return false;
    return Load(aFile, aBytes, false, aReadOnly, aStartParserThreadAndWait);
}

bool TEditorFile::Load(const QString& aFile, const QByteArray& aBytes, bool aIsTemplateFile,
                       bool aReadOnly, bool aStartParserThreadAndWait)
{
    FLoading = true;
    struct TLoadingGuard
    {
        bool& Flag;
        ~TLoadingGuard() { Flag = false; }
    } guard{FLoading};

    FControl.SetReadOnly(false);
    // The component wraps a text on the UI thread in slices of idle time, about half a
    // second a megabyte, and a large page's preview is handed to the browser only between
    // two slices: a 20 MB page showed its first screen after 15 s, unwrapped after 2. So a
    // text too large to parse opens unwrapped; after that the user's choice stands, a
    // reload included.
    if (!FLoadedOnce && !IsParsedSourceSize(aBytes.size()))
        FControl.SetWrapMode(QsciScintillaBase::SC_WRAP_NONE);
    FLoadedOnce = true;
    if (aBytes.isEmpty()) {
        // Nothing to detect: an empty file (one emptied by another program included) reads
        // as empty and keeps the encoding we had, so the editor never claims to hold a text
        // that is no longer on disk. Unsaved edits were confirmed away by the caller.
        FControl.SetText(QString());
    } else {
        TZoDecodedText decoded = DecodeText(aBytes);
        FFileOriginalEncoding =
            decoded.Charset.IsRecognised() ? decoded.Charset : Utf8CharsetInfo();
        FControl.SetText(decoded.Text);
        // Line breaks the program inserts later must match the file's own.
        FControl.UseDominantLineEnd();
    }
    FControl.SetReadOnly(aReadOnly);
    FControl.EmptyUndoBuffer();
    if (!aIsTemplateFile) {
        FHandlers.SetFileName(aFile);
        FOutsideChanges->RememberDiskState();
    }
    // Readers of the service see the file's text at once, also while a parse is under way
    // whose processed text follows.
    FHandlers.Publish(FControl.GetText());
    guard.Flag = false;
    if (!aBytes.isEmpty())
        FHandlers.Parse(aStartParserThreadAndWait);
    return true;
}

void TEditorFile::ReloadFromDisk()
{
    if (IsModified() &&
        !ConfirmWarning(QStringLiteral("Warning! You have unsaved changes and it'll be abandoned!"
                                       "\r\n\r\nStill reload file content?")))
        return;
    // The click that asked for it is still being handled by the pane. The frame owns this
    // object, so the frame's life bounds the call.
    QTimer::singleShot(0, &FFrame, [this] {
        const int firstLine = FControl.GetFirstVisibleLine();
        LoadFromFile(FileName(), false, FControl.GetReadOnly(), false);
        FControl.SetFirstVisibleLine(firstLine);
        HideReloadNotice();
        FHandlers.Reloaded();
    });
}

bool TEditorFile::IsModified() const
{
    return FControl.GetModify() || FDeletedOutside;
}

bool TEditorFile::IsUnsavedNewFile() const
{
    return !IsAbsolutePath(FileName());
}

bool TEditorFile::Save(bool aForceSave)
{
    if (!aForceSave && !CanSaveFile())
        return false;
    if (IsUnsavedNewFile())
        return SaveAsUsingDlg();
    return SaveOrOfferSaveAs(FileName());
}

bool TEditorFile::SaveAsUsingDlg()
{
    QString fileName = FileName();
    if (!ExecSaveFileDialog(fileName, QString(), QString()))
        return false;
    if (SamePath(fileName, FileName()))
        return false;
    if (!SaveOrOfferSaveAs(fileName))
        return false;
    FHandlers.Focus();
    return true;
}

bool TEditorFile::SaveOrOfferSaveAs(const QString& aFile)
{
    // A folder that became read-only, a full disk or a file replaced by a folder is
    // something the user can act on: the text stays unsaved in the editor and another name
    // is offered, as often as the user wants to try one.
    try {
        return SaveToFile(aFile);
    } catch (const EZoFileError& error) {
        const QString message =
            error.Message() + QStringLiteral("\r\n\r\nThe text is still in the editor, unsaved. "
                                             "Save it under another name?");
        if (!FHandlers.OfferSaveAs(message))
            return false;
    }
    return SaveAsUsingDlg();
}

bool TEditorFile::SaveToFile(const QString& aFile)
{
    const bool isOtherFile = !SamePath(aFile, FileName());
    IEditorContentService* service = FServices.GetContentService();
    if (isOtherFile && service && service->IsFileLoadedInEditor(aFile)) {
        // Two tabs on one file would overwrite each other's saves without either knowing.
        FHandlers.ShowSaveRefused(
            QStringLiteral("Cannot save as \"%1\": that file is open in another tab. "
                           "Close that tab first or choose another name.")
                .arg(aFile));
        return false;
    }

    const QString text = FControl.GetText();
    const std::optional<TEditorFileSaver::TEncoded> encoded =
        TEditorFileSaver::Encode(text, FFileOriginalEncoding, FHandlers.AskSaveAsUtf8);
    if (!encoded)
        return false;
    // Throws on failure before anything of the editor's state has changed.
    TEditorFileSaver::WriteAtomically(aFile, encoded->Bytes);

    FFileOriginalEncoding = encoded->Charset;
    FDeletedOutside = false;
    // A downloaded page saved to disk: opening its address again finds this file.
    const QString url = FHandlers.RemoteUrl();
    // A local file's address is its path, and a new file's its generated name: neither has
    // a scheme.
    if (url.contains(QLatin1String("://")) && !url.startsWith(QLatin1String("file:///")))
        if (FServices.RememberUrlFile)
            FServices.RememberUrlFile(url, aFile);
    Adopt(aFile, text);
    FControl.EmptyUndoBuffer();
    return true;
}

void TEditorFile::Adopt(const QString& aFile, const QString& aText)
{
    FHandlers.SetFileName(aFile);
    FOutsideChanges->RememberDiskState();
    FHandlers.Adopted(aText);
}

bool TEditorFile::QueryClose()
{
    bool result = true;
    if (IsModified()) {
        const QString fileName = FileName();
        QString question = QStringLiteral("Filename: ") + fileName +
                           QStringLiteral("\r\n\r\nFile is modified, do you want to save it?");
        if (IsUnsavedNewFile()) {
            const QString url = FHandlers.RemoteUrl();
            question += QStringLiteral("\r\n\r\n");
            // A tab never given an address carries its own generated name as one.
            if (url.isEmpty() || url.startsWith(QLatin1String("file:///")) || url == fileName)
                question += QStringLiteral("NOTE: This is a new, unsaved file!");
            else
                question += QStringLiteral("NOTE: This file's downloaded from:\r\n") + url;
        }
        switch (AskYesNoCancel(question)) {
        case arYes:
            result = Save(false);
            break;
        case arNo:
            result = true;
            break;
        case arCancel:
            result = false;
            break;
        }
    }
    if (!result)
        return false;
    FOutsideChanges->Stop();
    FHandlers.Closing();
    return true;
}

void TEditorFile::Watch(const QString& aFileName)
{
    FOutsideChanges->Watch(aFileName);
}

void TEditorFile::StopWatching()
{
    FOutsideChanges->Stop();
}

void TEditorFile::ModifiedOutside()
{
    FHandlers.ChangedOutside(/*aDeleted*/ false);
    if (!FMsgPane)
        FHandlers.ShowReloadNotice();
}

void TEditorFile::DeletedOutside()
{
    // The text in the editor is all that is left of the file, so it counts as unsaved
    // until it is saved again.
    FDeletedOutside = true;
    FHandlers.ChangedOutside(/*aDeleted*/ true);
}

void TEditorFile::ShowReloadNotice()
{
    FMsgPane = ShowMsgPane(
        QStringLiteral("    File has been changed outside of Vantle, click here to reload it."),
        &FFrame, /*aAnimate*/ true, [this] { FMsgPane = nullptr; }, [this] { ReloadFromDisk(); },
        0, 0);
}

void TEditorFile::HideReloadNotice()
{
    if (!FMsgPane)
        return;
    FMsgPane->CloseMsgPane();
    FMsgPane = nullptr;
}
