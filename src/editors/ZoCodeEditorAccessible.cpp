/*
 * Presents the code editor to Qt's accessibility layer as editable text. Attach registers the
 * factory that makes the interface and connects the editor's caret reports; queries and edits from
 * assistive technology then arrive in character offsets and are passed to the editor, which
 * converts them to byte positions. One activation flag, shared by the whole process and read
 * through IsListening, gates the caret events here and decides in TzoCodeEditor which change
 * notices the component receives.
 */
#include "editors/ZoCodeEditorAccessible.h"

#include "editors/ZoCodeEditor.h"

#include <memory>

namespace {

// Caches Qt's activation state, so that IsListening is a plain read; TzoCodeEditor asks for it at
// every insert and delete.
class TActivationFollower final : public QAccessible::ActivationObserver
{
public:
    TActivationFollower() { QAccessible::installActivationObserver(this); }
    ~TActivationFollower() override { QAccessible::removeActivationObserver(this); }
    Q_DISABLE_COPY_MOVE(TActivationFollower)

    void accessibilityActiveChanged(bool aActive) override { Active = aActive; }

    // Initialised before the constructor body installs the observer, so it holds the state at that
    // moment; later switches arrive through accessibilityActiveChanged.
    bool Active = QAccessible::isActive();
};

TActivationFollower& ActivationFollower()
{
    // Qt's list of observers is made by the first installation, inside the constructor, so
    // it outlives this.
    static TActivationFollower follower;
    return follower;
}

// Goes by the object and not by the class name, so classes derived from TzoCodeEditor get this
// interface too. A null result lets Qt ask its other factories.
QAccessibleInterface* CodeEditorAccessibleFactory(const QString& /*aClassName*/, QObject* aObject)
{
    // Asked with the most derived class name first, before the component's own factory
    // gets its turn with its base class name.
    if (auto* editor = qobject_cast<TzoCodeEditor*>(aObject))
        return new TzoCodeEditorAccessible(editor);
    return nullptr;
}

} // namespace

TzoCodeEditorAccessible::TzoCodeEditorAccessible(TzoCodeEditor* aEditor)
    : QAccessibleWidget(aEditor, QAccessible::EditableText)
{}

void TzoCodeEditorAccessible::Attach(TzoCodeEditor& aEditor)
{
    // A static initialiser runs once, so the factory is installed with the first editor and not
    // again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(&CodeEditorAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    ActivationFollower();

    // Edits are told by the component itself while assistive technology listens
    // (TzoCodeEditor lets it see them then); the caret's moves are told here.
    TzoCodeEditor* editor = &aEditor;
    // Lives as long as the connection that captures it. No caret is at -1, so the first update
    // while listening is reported; SCN_UPDATEUI also comes for scrolling and styling, and then the
    // equal position ends the handler.
    auto lastCaret = std::make_shared<int>(-1);
    QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor, [editor, lastCaret](int) {
        if (!IsListening())
            return;
        const int caret = editor->GetCurrentPos_Char();
        if (caret == *lastCaret)
            return;
        *lastCaret = caret;
        QAccessibleTextCursorEvent event(editor, caret);
        QAccessible::updateAccessibility(&event);
    });
}

bool TzoCodeEditorAccessible::IsListening()
{
    return ActivationFollower().Active;
}

TzoCodeEditor& TzoCodeEditorAccessible::Editor() const
{
    return *static_cast<TzoCodeEditor*>(widget());
}

void* TzoCodeEditorAccessible::interface_cast(QAccessible::InterfaceType aType)
{
    // The cast to the exact base matters: the result travels as void*, and with several base
    // classes each one may sit at a different address within the object.
    if (aType == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (aType == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(aType);
}

QAccessible::State TzoCodeEditorAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool readOnly = Editor().GetReadOnly();
    state.readOnly = readOnly;
    state.editable = !readOnly;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString TzoCodeEditorAccessible::text(QAccessible::Text aWhich) const
{
    if (aWhich == QAccessible::Value)
        return Editor().GetText();
    return QAccessibleWidget::text(aWhich);
}

// ---- Text ----------------------------------------------------------------------------------

void TzoCodeEditorAccessible::selection(int aSelectionIndex, int* aStartOffset,
                                        int* aEndOffset) const
{
    *aStartOffset = 0;
    *aEndOffset = 0;
    // The offsets are already 0 here, so an unknown index or an empty selection yields the range 0
    // to 0.
    if (aSelectionIndex != 0 || Editor().GetSelectionEmpty())
        return;
    *aStartOffset = Editor().GetSelectionStart_Char();
    *aEndOffset = Editor().GetSelectionEnd_Char();
}

int TzoCodeEditorAccessible::selectionCount() const
{
    return Editor().GetSelectionEmpty() ? 0 : 1;
}

void TzoCodeEditorAccessible::addSelection(int aStartOffset, int aEndOffset)
{
    // The control keeps one selection: a new one replaces it.
    setSelection(0, aStartOffset, aEndOffset);
}

void TzoCodeEditorAccessible::removeSelection(int aSelectionIndex)
{
    if (aSelectionIndex != 0)
        return;
    // Collapses the selection onto the caret and deletes no text; both calls use byte positions,
    // so nothing is converted.
    const int caret = Editor().GetCurrentPos();
    Editor().SetSel(caret, caret);
}

void TzoCodeEditorAccessible::setSelection(int aSelectionIndex, int aStartOffset, int aEndOffset)
{
    if (aSelectionIndex == 0)
        Editor().SetSel_CharPos(aStartOffset, aEndOffset, false);
}

int TzoCodeEditorAccessible::cursorPosition() const
{
    return Editor().GetCurrentPos_Char();
}

void TzoCodeEditorAccessible::setCursorPosition(int aPosition)
{
    Editor().Goto_CharPos(aPosition);
}

// Offsets past the end are clamped by the conversion: in a text of 10 characters, 8 to 99 gives
// the last two.
QString TzoCodeEditorAccessible::text(int aStartOffset, int aEndOffset) const
{
    return Editor().GetTextRange_CharPos(aStartOffset, aEndOffset);
}

int TzoCodeEditorAccessible::characterCount() const
{
    return Editor().GetCharCount();
}

// The width is the distance to the next character's left edge: one at x 40 followed by one at 48
// is 8 wide. At the end of the text PositionAfter does not advance, and the width is 0.
QRect TzoCodeEditorAccessible::characterRect(int aOffset) const
{
    TzoCodeEditor& editor = Editor();
    const int pos = editor.CharPosToBytePos(aOffset);
    const int next = editor.PositionAfter(pos);
    const QPoint topLeft(editor.PointXFromPosition(pos), editor.PointYFromPosition(pos));
    // A character that ends its (display) line has no neighbour to measure against.
    const int width = next > pos && editor.PointYFromPosition(next) == topLeft.y()
                          ? editor.PointXFromPosition(next) - topLeft.x()
                          : 0;
    const int height = editor.TextHeight(editor.LineFromPosition(pos));
    return QRect(editor.viewport()->mapToGlobal(topLeft), QSize(width, height));
}

int TzoCodeEditorAccessible::offsetAtPoint(const QPoint& aPoint) const
{
    TzoCodeEditor& editor = Editor();
    const QPoint point = editor.viewport()->mapFromGlobal(aPoint);
    // The character under the point, not the character boundary nearest to it.
    const int pos =
        int(editor.Call(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE, point.x(), point.y()));
    // The -1 for no character near the point is passed on, as BytePosToCharPos would turn it into
    // 0, the first character.
    return pos < 0 ? -1 : editor.BytePosToCharPos(pos);
}

void TzoCodeEditorAccessible::scrollToSubstring(int aStartIndex, int aEndIndex)
{
    TzoCodeEditor& editor = Editor();
    // The end is brought into view as far as the start allows.
    editor.Call(QsciScintillaBase::SCI_SCROLLRANGE, editor.CharPosToBytePos(aEndIndex),
                editor.CharPosToBytePos(aStartIndex));
}

QString TzoCodeEditorAccessible::attributes(int aOffset, int* aStartOffset, int* aEndOffset) const
{
    *aStartOffset = aOffset;
    *aEndOffset = aOffset;
    return {};
}

// ---- Editable text -------------------------------------------------------------------------

void TzoCodeEditorAccessible::deleteText(int aStartOffset, int aEndOffset)
{
    replaceText(aStartOffset, aEndOffset, QString());
}

void TzoCodeEditorAccessible::insertText(int aOffset, const QString& aText)
{
    // Equal offsets make an empty selection, so nothing is removed.
    replaceText(aOffset, aOffset, aText);
}

// Works through the selection, so the user's own selection is lost. Replacing 2 to 4 of "abcdef"
// with "X" selects "cd" and leaves "abXef".
void TzoCodeEditorAccessible::replaceText(int aStartOffset, int aEndOffset, const QString& aText)
{
    TzoCodeEditor& editor = Editor();
    editor.SetSel_CharPos(aStartOffset, aEndOffset, false);
    editor.ReplaceSel(aText);
}
