// The file behind a code editor's text: reading it in its detected encoding, writing the
// text back in that encoding, the question before a modified text closes, and what the
// editor does when another program changes, renames or deletes the file (a notice offering
// to reload it, or a text that counts as unsaved).
//
// The frame owns it and stays the keeper of the name, the published text and the parse
// cycle: the handlers tell it what a load, a save or a close means for those.
#pragma once

#include "editors/EditorServices.h"
#include "foundation/ZoFileEncodingUtils.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QByteArray;
class QWidget;
class TEditorOutsideChanges;
class TfraMsgPane;
class TzoCodeEditor;

class TEditorFile final
{
public:
    // Every handler is needed: a frame always has an answer for each.
    struct THandlers
    {
        // The editor's file name; a load or save changes it through SetFileName.
        std::function<QString()> FileName;
        std::function<void(const QString& aFile)> SetFileName;
        std::function<QString()> RemoteUrl;
        // The editor takes the keyboard focus (after a Save As through the dialog).
        std::function<void()> Focus;
        // A loaded text is shown to the content service's readers at once.
        std::function<void(const QString& aText)> Publish;
        // A loaded text is to be parsed: now and waited for (aWait), else on the next turn.
        std::function<void(bool aWait)> Parse;
        // The editor went on under a new name (a Save As, or a rename by another program),
        // holding aText.
        std::function<void(const QString& aText)> Adopted;
        // The close was agreed: nothing of the editor is to start any more.
        std::function<void()> Closing;
        // Another program changed the file (aDeleted: deleted it, or moved it away).
        std::function<void(bool aDeleted)> ChangedOutside;
        // The questions and messages of saving and reloading; see TfraBaseEditor.
        std::function<bool(const QString& aQuestion)> AskSaveAsUtf8;
        std::function<void(const QString& aMessage)> ShowSaveRefused;
        // A write failed with aMessage: true when the user wants to save under another name.
        std::function<bool(const QString& aMessage)> OfferSaveAs;
        std::function<void()> ShowReloadNotice;
        // The file's text replaced the editor's at the user's request: what shows its
        // state (the tab's "*", find results) is told, as for an edit.
        std::function<void()> Reloaded;
    };

    // aFrame carries the reload notice; aControl holds the text. Both and aServices outlive
    // this object.
    TEditorFile(QWidget& aFrame, TzoCodeEditor& aControl, const TEditorServices& aServices,
                THandlers aHandlers);
    ~TEditorFile();
    TEditorFile(const TEditorFile&) = delete;
    TEditorFile& operator=(const TEditorFile&) = delete;

    // Nothing when aFile is not an existing file (a folder is not one).
    bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                      bool aStartParserThreadAndWait);
    bool LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes, bool aReadOnly,
                           bool aStartParserThreadAndWait);
    // The text is being filled from a file: its changes are no edits.
    bool IsLoading() const { return FLoading; }
    // Every change other programs made to the file so far has been noticed.
    bool OutsideChangesSettled() const;
    // Reads the file again, after asking when that would drop unsaved edits.
    void ReloadFromDisk();

    // Save and SaveAsUsingDlg tell the user about a write that fails and offer another name;
    // SaveToFile raises EZoFileError for it. A failed write changes nothing of the editor.
    bool Save(bool aForceSave);
    bool SaveToFile(const QString& aFile);
    bool SaveAsUsingDlg();
    // Asks about unsaved edits; once agreed, the watch stops and the handlers hear Closing.
    bool QueryClose();

    bool IsModified() const;
    bool IsUnsavedNewFile() const;
    bool CanSaveFile() const { return IsModified() || IsUnsavedNewFile(); }
    const rCharsetInfo& FileOriginalEncoding() const { return FFileOriginalEncoding; }

    // The frame's name changed: the watch follows it.
    void Watch(const QString& aFileName);
    // Nothing of the file is reported any more.
    void StopWatching();

    bool IsReloadNoticeShowing() const { return !FMsgPane.isNull(); }
    void ShowReloadNotice();

private:
    bool Load(const QString& aFile, const QByteArray& aBytes, bool aIsTemplateFile,
              bool aReadOnly, bool aStartParserThreadAndWait);
    bool SaveOrOfferSaveAs(const QString& aFile);
    void Adopt(const QString& aFile, const QString& aText);
    void ModifiedOutside();
    void DeletedOutside();
    void HideReloadNotice();
    QString FileName() const { return FHandlers.FileName(); }

    QWidget& FFrame;
    TzoCodeEditor& FControl;
    const TEditorServices& FServices;
    const THandlers FHandlers;
    std::unique_ptr<TEditorOutsideChanges> FOutsideChanges;
    // The pane frees itself when it closes; closing it with "X" forgets it.
    QPointer<TfraMsgPane> FMsgPane;
    rCharsetInfo FFileOriginalEncoding;
    bool FLoading = false;
    // A file has been read into the control: its wrapping is the user's from then on.
    bool FLoadedOnce = false;
    // The file was deleted by another program since it was last read or written.
    bool FDeletedOutside = false;
};
