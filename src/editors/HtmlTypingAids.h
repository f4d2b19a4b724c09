// Typing aids of the HTML editor: "</" closes the element it is typed in, "=" after an
// attribute name adds the quotes, and the comment a selection gets. What they write, the
// user's next keys may type again (TEditorTypeOver): "li>" after "</", the opening quote
// (a "'" then makes both quotes single ones), the closing quote typed at the value's end.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class QKeyEvent;
class TEditorTypeOver;
class TZoHtmlNodeList;
class TzoCodeEditor;

class THtmlTypingAids final : public QObject
{
    Q_OBJECT

public:
    // What the aids reach of their editor.
    struct THandlers
    {
        // The installed element model; nullptr before the first parse.
        std::function<const TZoHtmlNodeList*()> Model{};
        // The revision of the text the installed model was read from.
        std::function<qint64()> ModelRevision{};
        // The revision of the current text.
        std::function<qint64()> TextRevision{};
        std::function<QString()> FileName{};
        // Tells the user why an aid did nothing.
        std::function<void(const QString& aText)> Notice{};
    };

    // "</" typed after a longer text than this, with the last parse older than the text,
    // finds the element to close on a worker: the end tag comes a moment later.
    static constexpr int CloseTagOnWorkerBytes = 128 * 1024;

    // aEditor is the editor's control and aTypeOver its frame's; both outlive the aids.
    THtmlTypingAids(TzoCodeEditor& aEditor, TEditorTypeOver& aTypeOver, THandlers aHandlers);

    // An insert or delete (Scintilla's SC_MOD_* bits) took the text from revision
    // aRevisionBefore to the current one.
    void TextModified(qint64 aRevisionBefore, int aModificationType, int aPosition, int aLength);
    // A character was typed (its code point).
    void CharAdded(int aChar);
    // True when the key is consumed and must not reach the control.
    bool KeyDown(const QKeyEvent& aEvent);
    // "<!--" and "-->"; a selection that holds "<!--" itself is wrapped in a PHP comment, in
    // PHP pages only (a browser would end it at the first ">"): elsewhere the user is told
    // why, and there is none.
    bool CommentDelimiterPair(const QString& aSelText, QString& aStart, QString& aEnd) const;
    // No closing tag is still looked for on a worker.
    bool IsIdle() const { return FCloseTagTasks == 0; }

private:
    // The name, as the page writes it, of the element that "</" typed at byte aLtByte
    // (character aLtChar) closes; empty when it closes none, or when a worker looks for it.
    QString ElementClosedBy(int aLtByte, int aLtChar);
    // aName and ">" at the caret, the caret after them; nothing for an empty aName.
    void InsertClosingTag(const QString& aName);

    TzoCodeEditor& FEditor;
    TEditorTypeOver& FTypeOver;
    const THandlers FHandlers;
    // The newest "</" read on a worker, and how many such reads are still to answer.
    qint64 FCloseTagGeneration = 0;
    int FCloseTagTasks = 0;
    // Inserts since revision FromRevision up to ToRevision, each where the one before ended:
    // bytes Start to End of the text are what was typed since FromRevision.
    struct TTypedRun
    {
        qint64 FromRevision = -1;
        qint64 ToRevision = -1;
        int Start = 0;
        int End = 0;
    };
    TTypedRun FTypedRun;
};
