// An editor of the program in the end-to-end tests: the real HTML, CSS or script editor
// frame, which parses, publishes to the session's registry and tells the preview exactly as
// it does in the program (a script editor with a script engine of its own). The test hands
// it whole texts, as a paste over the whole text would.
#pragma once

#include "editors/BaseEditorFrame.h"
#include "editors/EditorServices.h"
#include "lang/TessCommon.h"

#include <QObject>
#include <QString>

#include <memory>

class IBrowserJsEngine;
class IEditorContentService;
class IWorkSpace;
class TZoHtmlNode;
class TZoHtmlNodeList;

class TTestEditor
{
public:
    // A frame of its own (no parent: the test editor owns it) for aFileName (absolute, or empty for
    // a page that exists only at its remote URL) holding aText (null: the file's own text, empty
    // when there is none), opened as a file is opened: published to aService, not parsed. A
    // file not on disk yet is written with aText first. Its
    // parses read included files from aService, else the disk. Raises std::runtime_error when it
    // cannot.
    TTestEditor(const QString& aFileName, TZoLangType aLangType, IEditorContentService& aService,
                const QString& aText = QString(), IWorkSpace* aWorkSpace = nullptr);
    ~TTestEditor();
    TTestEditor(const TTestEditor&) = delete;
    TTestEditor& operator=(const TTestEditor&) = delete;

    TfraBaseEditor& Frame() const { return *FFrame; }

    // The text is opened again as aText (a file read from disk again): published, the
    // preview not told.
    void Load(const QString& aText);
    // The text becomes aText as an edit of the user's; returns once the edit's parse is
    // installed and published and the preview told (a style sheet's preview too).
    void Edit(const QString& aText);
    // Parses the text as it stands, as the program does after opening it, and returns once
    // the preview is told.
    void Parse();
    // Puts the caret in the start tag of the element whose id attribute is aId; an empty aId
    // puts it in the head's, in no element the page shows.
    void SetCaretElement(const QString& aId);
    // The tessid the installed parse gave the element whose id attribute is aId; -1 for none.
    qint64 TessIdOf(const QString& aId) const;
    // The id the page's body is published under.
    qint64 BodyId() const { return FFrame->HashCode(); }
    // The serial of the body the installed parse published; 0 before one.
    qint64 BodySerial() const;
    // Off: every edit reaches the parse as a text replacing an emptied one (a select-all and
    // paste), so that it has no parse before it to make a patch from and the preview takes
    // the whole body.
    void SetPatches(bool aOn) { FPatches = aOn; }
    // How many edits reached the preview as a patch so far.
    int PatchesMade() const { return FPatchesMade; }

    qint64 GetEditorId() const { return FFrame->GetEditorId(); }
    QString GetFileName() const { return FFrame->GetFileName(); }
    QString GetFileNameOrUrl() const { return FFrame->GetFileNameOrUrl(); }
    QString GetRemoteUrl() const { return FFrame->GetRemoteUrl(); }
    void SetRemoteUrl(const QString& aUrl) { FFrame->SetRemoteUrl(aUrl); }
    QString GetEditorText(bool aForPreview) const { return FFrame->GetEditorText(aForPreview); }
    QString GetProcessedSourceCode() const { return FFrame->GetProcessedSourceCode(); }

private:
    const TZoHtmlNodeList* Model() const;
    const TZoHtmlNode* ElementWithId(const QString& aId) const;
    const TZoHtmlNode* HeadElement() const;
    // Raises std::runtime_error when the editor does not come to rest.
    void WaitUntilIdle();

    // Before the frame, which uses it until it goes.
    std::unique_ptr<IBrowserJsEngine> FJsEngine;
    std::unique_ptr<TfraBaseEditor> FFrame;
    QObject FEvents;
    bool FPatches = true;
    int FPatchesMade = 0;
};
