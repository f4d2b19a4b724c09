// A code editor's side of completion: it asks its frame for the context at the caret, asks
// the providers for items and shows them in the completion list, keeps the list following
// the caret, and inserts the item the user picks. The frame owns it and feeds it its
// control's notifications; the list holds it by QPointer, so a closed editor is never
// reached.
#pragma once

#include "interfaces/ICodeCompClient.h"
#include "lang/CodeCompleteIntf.h"

#include <QObject>

#include <array>
#include <functional>

class ICodeCompListWindow;
class QKeyEvent;
class TzoCodeEditor;

// The control's characters aFirst..aLast (1-based code points, both included) as UTF-8.
TCodeCompTextReader EditorTextReader(const TzoCodeEditor& aEditor);

class TEditorCompletion final : public QObject, public ICodeCompClient
{
    Q_OBJECT

public:
    struct THooks
    {
        // The frame's context at the caret (its language's reader); false for none.
        std::function<bool(TCodeCompContext& aToken)> ContextAtCaret;
        // After an item went into the text, inside the same undo step (the HTML editor
        // closes a completed start tag).
        std::function<void(const TCodeCompItem&, const TCodeCompContext&)> ItemAccepted;
        // The process's list; nullptr shows nothing.
        std::function<ICodeCompListWindow*()> List;
        // The frame's window is the active one: lists open only there.
        std::function<bool()> IsFormActive;
        // The text's revision, bumped by every edit.
        std::function<qint64()> Revision;
        // Where the items come from; nullptr offers none.
        const TCodeCompMgr* Items = nullptr;
    };

    TEditorCompletion(TzoCodeEditor& aEditor, THooks aHooks, QObject* aParent);
    ~TEditorCompletion() override;

    // Opens the list for the context at the caret; aForceShow also at a blank target.
    bool ShowWindow(bool aForceShow);
    // After a parse result: shows or refilters the list when something was typed since the
    // last item was accepted and the control has the focus.
    bool TryAutoShow(bool aModified);
    // The caret moved: the showing list follows it, or hides without a context.
    void UpdateList();
    // How many leading characters of the text are still those of the text of revision
    // aRevision: every character for the current revision, 0 when the edits since are
    // more than are remembered.
    int UnchangedCharsSince(qint64 aRevision) const;
    // While this editor's list shows, the keys it takes (navigation, accept, Escape, a
    // terminating character); true when the key is consumed.
    bool KeyDown(const QKeyEvent& aEvent);
    bool IsListShowingForMe() const;

    // ICodeCompClient
    void AcceptCodeCompleteItem(const TCodeCompItem& aCCItem,
                                const TCodeCompContext& aCCContext) override;
    int GetCurrentLinePixelHeight() const override;
    bool GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const override;

    // Registers the providers of the program's data (CSS and HTML) with aMgr.
    static void RegisterProgramProviders(TCodeCompMgr& aMgr);

private:
    ICodeCompListWindow* List() const;
    // Typed into the showing list: it refilters at once, from the context of the text as it
    // stands where the language reads one, else from its own context while the keys stay
    // within its target; anything else waits for the parse of the text.
    void FollowTyping();
    // The showing list's context carried over keys that only typed or erased characters of
    // its target since the list last had it: the context the next parse will give, read
    // from the text now. False when any edit since began before the target, or the text
    // from the target's start to the caret holds a blank or a character that ends it.
    bool FollowWithinTarget(TCodeCompContext& aContext) const;
    // What the list was last given, and the edits there were then.
    void HandedToList(const TCodeCompContext& aContext);
    void NoteEdit(int aBytePos);

    TzoCodeEditor& FEditor;
    const THooks FHooks;
    // The text's revision when an item was last accepted: the text the acceptance made
    // does not open the list again by itself.
    qint64 FAcceptedRevision = -1;
    bool FShownByMe = false;
    // Where the latest edits began (character positions), one per revision, newest last
    // at FEditCount - 1 modulo the size.
    std::array<int, 64> FEditStarts{};
    qint64 FEditCount = 0;
    bool FFollowTypingQueued = false;
    TCodeCompContext FListContext;
    qint64 FListEditCount = 0;
};
