// What assistive technology sees of a code editor: its text, caret and selection in
// character positions, and the caret's moves as they happen.
//
// It replaces the accessible object the editing component brings, which counts the
// characters from the start of the text on every repaint, whether or not anything
// listens: about 35 ms a click in a 20 MB file. This one converts through the control's
// per-line character index (a walk over at most one line), and tells of caret moves only
// while assistive technology is active. Edits are told by the component itself then
// (TzoCodeEditor says why only then).
#pragma once

#include <QAccessibleWidget>

class TzoCodeEditor;

class TzoCodeEditorAccessible final : public QAccessibleWidget,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface
{
public:
    explicit TzoCodeEditorAccessible(TzoCodeEditor* aEditor);

    // Every TzoCodeEditor gets one of these from then on, and tells it about its caret
    // moves. Call from the control's constructor; the factory is installed once.
    static void Attach(TzoCodeEditor& aEditor);
    // Whether assistive technology listens: Qt's answer at the first Attach, then its
    // notices of every change.
    static bool IsListening();

    void* interface_cast(QAccessible::InterfaceType aType) override;
    QAccessible::State state() const override;
    // The whole text for the value.
    QString text(QAccessible::Text aWhich) const override;

    // ---- QAccessibleTextInterface (offsets count code points) ------------------------------
    void selection(int aSelectionIndex, int* aStartOffset, int* aEndOffset) const override;
    int selectionCount() const override;
    void addSelection(int aStartOffset, int aEndOffset) override;
    void removeSelection(int aSelectionIndex) override;
    void setSelection(int aSelectionIndex, int aStartOffset, int aEndOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int aPosition) override;
    QString text(int aStartOffset, int aEndOffset) const override;
    int characterCount() const override;
    QRect characterRect(int aOffset) const override;        // on screen
    int offsetAtPoint(const QPoint& aPoint) const override; // aPoint on screen; -1 off the text
    void scrollToSubstring(int aStartIndex, int aEndIndex) override;
    QString attributes(int aOffset, int* aStartOffset, int* aEndOffset) const override;

    // ---- QAccessibleEditableTextInterface --------------------------------------------------
    void deleteText(int aStartOffset, int aEndOffset) override;
    void insertText(int aOffset, const QString& aText) override;
    void replaceText(int aStartOffset, int aEndOffset, const QString& aText) override;

private:
    TzoCodeEditor& Editor() const;
};
