// The frame of every code editor tab: the editor control and the file its text comes
// from. It reads a file in its detected encoding and writes the text back in that same
// encoding, byte for byte when nothing was edited; it asks before closing a modified
// text, and tells the user once about each change another program makes to the file.
#pragma once

#include "editors/EditorFileSaver.h"
#include "editors/GenericEditorFrame.h"
#include "foundation/ShellNotify.h"
#include "foundation/ZoFileEncodingUtils.h"

#include <QString>

class IEditorContentService;
class QPushButton;
class TzoCodeEditor;

class TfraBaseEditor : public TfraGenericEditor
{
    Q_OBJECT

public:
    TfraBaseEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName);
    ~TfraBaseEditor() override;

    QString GetFileName() override { return FFileName; }
    void SetFileName(const QString& aValue);
    const rCharsetInfo& GetFileOriginalEncoding() const { return FFileOriginalEncoding; }
    bool GetIsModified() override;
    qint64 EditorId() const { return FEditorId; }
    TzoCodeEditor* Editor() const { return FEditor; }

    // Where the editor's text is published for the preview; nullptr publishes nothing.
    // The service must outlive the frame or be cleared first.
    void SetContentService(IEditorContentService* aService) { FContentService = aService; }

    bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                      bool aStartParserThreadAndWait) override;
    void LoadTemplateContent(const QString& aFileName)
    {
        LoadFromFile(aFileName, true, false, false);
    }

    bool QueryClose() override;
    bool Close() override;
    void SetFocus() override;

    // Without aForceSave, writes only when there is something to save.
    virtual bool Save(bool aForceSave);
    // Writes the text to aFile, which becomes the editor's file. False when nothing was
    // written because the user declined or the file is open in another tab. Raises
    // EZoFileError when the write fails; the file on disk, the name, the modified flag and
    // the undo history are then unchanged.
    virtual bool SaveToFile(const QString& aFile);
    bool SaveAsUsingDlg();
    virtual QString GetEditorText();

    bool CanSaveFile();
    bool IsUnsavedNewFile() const;
    bool IsReloadNoticeShowing() const { return FMsgPane != nullptr; }
    // Reads the file again, after asking when that would drop unsaved edits.
    void ReloadFromDisk();

signals:
    // Another program changed the file; emitted once per change.
    void FileChangedOutside();

protected:
    virtual void FileNameChanged();
    // The questions and messages of saving, one place each, so that a caller without a
    // user can answer them. True saves the text as UTF-8 instead.
    virtual bool AskSaveAsUtf8(const QString& aQuestion);
    virtual void ShowSaveRefused(const QString& aMessage);
    virtual void ShowReloadNotice();
    void PublishEditorContent();

private:
    void FolderEventsNotify(TShellNotifyEvent aEvent, const QString& aPath1);
    void HideReloadNotice();
    void RememberDiskState();

    TzoCodeEditor* FEditor;
    TShellNotify* FFolderEvents;
    QPushButton* FMsgPane = nullptr;
    IEditorContentService* FContentService = nullptr;
    const qint64 FEditorId;
    bool FPublished = false;
    QString FPublishedFileName;
    bool FLoading = false;
    bool FClosing = false;
    QString FFileName;
    // The file a symlinked FFileName points at, else FFileName; empty while not on disk.
    QString FWatchedTarget;
    rCharsetInfo FFileOriginalEncoding;
    // The file as we last read or wrote it: a notice that finds it so is our own doing.
    rFileStamp FKnownStamp;
};
