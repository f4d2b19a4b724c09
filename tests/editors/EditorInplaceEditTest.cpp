// The in-place value editors through a CSS editor, headless: Alt opens the window that fits
// the symbol at the caret, the arrows step it while the editor keeps the focus, the text
// follows at once and everything undoes in one step.
#include "editors/EditorInplaceEdit.h"
#include "editors/CssEditorFrame.h"
#include "editors/HtmlColorInplaceEditForm.h"
#include "editors/NumberInplaceEditForm.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoHSLColorPicker.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends key and mouse events to a CSS editor and reads the outcome from its text and from the
// in-place window it has open, if any. A marked string supplies both text and caret: Open builds
// the frame from it, AltDown asks for the window, arrow keys go to the text control, and AltUp
// closes the window unless the pointer has entered it. The table tests drop the frame after each
// row, so neither a window nor undo history carries over to the next.
class EditorInplaceEditTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The events are pumped after the frame is gone, so that work its destruction left queued
        // runs inside this test.
        FFrame.reset();
        PumpEvents(20);
    }

    // "|" marks the caret.
    TfraCssEditor& Open(const QString& aMarked)
    {
        FFrame = std::make_unique<TfraCssEditor>(nullptr, nullptr, QString());
        FFrame->resize(600, 400);
        FFrame->show();
        QApplication::setActiveWindow(FFrame.get());
        // A widget can hold the keyboard focus only in the active window, and the tests check the
        // control's focus.
        EXPECT_TRUE(WaitUntil([this] { return FFrame->isActiveWindow(); }));
        // The string must contain a bar: without one the index is -1, and the removal below would
        // take off the last character.
        const qsizetype caret = aMarked.indexOf(u'|');
        QString text = aMarked;
        text.remove(caret, 1);
        Control()->SetText(text);
        // QString counts UTF-16 units, the control counts whole characters. In the row that starts
        // with é, € and an emoji the bar stands at unit 13, but the emoji takes two units, so the
        // caret belongs at 12.
        const int at = static_cast<int>(text.left(caret).toUcs4().size());
        Control()->SetSel_CharPos(at, at, false);
        // Filling in the text must not be undoable, or an Undo in a test could go back past the
        // starting text.
        Control()->EmptyUndoBuffer();
        Control()->SetFocus(true);
        return *FFrame;
    }

    TzoCodeEditor* Control() const { return FFrame->Editor(); }
    // Null while no in-place window is open, which is how the tests tell that one has closed or
    // never came.
    TfrmBaseInplaceEdit* Window() const { return FFrame->InplaceEdit().Window(); }

    // sendEvent returns after the event is handled, so a test can check the text on the next line
    // without waiting. The keys go to the control, not to the window, because the control keeps
    // the focus.
    void Key(QEvent::Type aType, int aKey, Qt::KeyboardModifiers aMods = Qt::NoModifier)
    {
        QKeyEvent event(aType, aKey, aMods);
        QApplication::sendEvent(Control(), &event);
    }
    // As the window system sends them: the state before the key, which Qt's modifiers()
    // turns into the state after it (Alt held while pressed, none once released).
    void AltDown() { Key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier); }
    void AltUp() { Key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier); }

    std::unique_ptr<TfraCssEditor> FFrame;
};

} // namespace

TEST_F(EditorInplaceEditTest, AltOpensTheEditorThatFitsTheSymbol)
{
    enum TKind
    {
        None,
        Number,
        Color,
    };
    struct TRow
    {
        const char* Marked;
        TKind Kind;
        // Expected for Number rows only. In these rows it follows the size of the value, not the
        // digit at the caret: 0.1 for 0.5, 1 for 1.5, 12 and 100, and 10 for 150 and 150.5.
        double Step;
    };
    const TRow rows[] = {
        {"a { width: 1|2px }", Number, 1},
        {"a { width: |150px }", Number, 10},
        {"a { width: 1.|5em }", Number, 1},
        {"a { opacity: 0.|5 }", Number, 0.1},
        {"a { width: 15|0.5px }", Number, 10},
        {"a { color: #f|ff }", Color, 0},
        {"\u00e9\u20ac\U0001F600 { top: 1|00px }", Number, 1},
        {"a { col|or: red }", None, 0},
        {"|", None, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Marked);
        Open(QString::fromUtf8(row.Marked));
        AltDown();
        TfrmBaseInplaceEdit* window = Window();
        switch (row.Kind) {
        case None:
            EXPECT_EQ(window, nullptr);
            break;
        case Number: {
            // A cast of null gives null, so the check below fails both for a missing window and
            // for one of the wrong kind.
            auto* number = qobject_cast<TfrmNumberInplaceEdit*>(window);
            ASSERT_NE(number, nullptr);
            EXPECT_DOUBLE_EQ(number->Step(), row.Step);
            break;
        }
        case Color:
            EXPECT_NE(qobject_cast<TfrmHtmlColorInplaceEdit*>(window), nullptr);
            break;
        }
        // The window never takes the focus.
        EXPECT_TRUE(Control()->hasFocus());
        if (window) {
            EXPECT_FALSE(window->isActiveWindow());
        }
        AltUp();
        // A number window lives only as long as Alt is held.
        if (row.Kind == Number) {
            EXPECT_EQ(Window(), nullptr);
        }
        FFrame.reset();
    }
}

TEST_F(EditorInplaceEditTest, TwentyStepsUndoneAtOnce)
{
    // The é takes two bytes in UTF-8 but is one character, so a value range mixed up between bytes
    // and characters would overwrite the wrong text.
    TfraCssEditor& frame = Open(QStringLiteral("\u00e9 a { width: 1|2px }"));
    AltDown();
    ASSERT_NE(Window(), nullptr);
    for (int i = 0; i < 20; ++i)
        Key(QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(Control()->GetText(), QStringLiteral("\u00e9 a { width: 32px }"));
    // Left steps down as Down does: twenty steps up took 12 to 32, and this one makes it 31.
    Key(QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(Control()->GetText(), QStringLiteral("\u00e9 a { width: 31px }"));
    AltUp();
    ASSERT_EQ(Window(), nullptr);
    // One Undo takes back all 21 edits, from 31 straight to 12.
    frame.Undo();
    EXPECT_EQ(Control()->GetText(), QStringLiteral("\u00e9 a { width: 12px }"));
}

TEST_F(EditorInplaceEditTest, StepsAreDecimalInTheCLocale)
{
    struct TRow
    {
        const char* Marked;
        int Steps; // negative steps down
        const char* Expected;
    };
    // 100 still steps by 1 and goes to 101, while 101 steps by 10 and goes down to 91. Three steps
    // from 0.5 must read 0.8, though adding 0.1 repeatedly in doubles gives 0.7999999999999999;
    // six steps down pass zero to -0.1.
    const TRow rows[] = {
        {"x: 10|0", 1, "x: 101"},   {"x: 12|0", 1, "x: 130"}, {"x: 0.|5", 1, "x: 0.6"},
        {"x: 1.|5", 1, "x: 2.5"},   {"x: 0.|5", 3, "x: 0.8"}, {"x: 0.|5", -6, "x: -0.1"},
        {"x: 0.2|5", 1, "x: 0.35"}, {"x: 10|1", -1, "x: 91"},
    };
    const QLocale saved;
    // German writes a decimal comma, so a conversion that used the default locale would put "0,6"
    // into the sheet. The default holds for the whole process and is put back after the loop.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Marked);
        Open(QString::fromUtf8(row.Marked));
        AltDown();
        ASSERT_NE(Window(), nullptr);
        for (int i = 0; i < std::abs(row.Steps); ++i)
            Key(QEvent::KeyPress, row.Steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(Control()->GetText(), QString::fromUtf8(row.Expected));
        AltUp();
        FFrame.reset();
    }
    QLocale::setDefault(saved);
}

TEST_F(EditorInplaceEditTest, TypedOverValueClosesInsteadOfWriting)
{
    Open(QStringLiteral("a { width: 1|2px }"));
    AltDown();
    Key(QEvent::KeyPress, Qt::Key_Up);
    ASSERT_EQ(Control()->GetText(), QStringLiteral("a { width: 13px }"));
    // The user replaces the value while the window is open.
    Control()->SetSel_CharPos(11, 13, false);
    // The value starts after the 11 characters of "a { width: ", so the selection from 11 to 13
    // covers the stepped 13. The next key finds other text there and has to close the window;
    // stepping on from 13 would overwrite the typed 99.
    Control()->ReplaceSel(QStringLiteral("99"));
    Key(QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Control()->GetText(), QStringLiteral("a { width: 99px }"));
}

TEST_F(EditorInplaceEditTest, ColourHoverIsRestoredAndClickKept)
{
    Open(QStringLiteral("a { color: #f|ff }"));
    AltDown();
    auto* window = qobject_cast<TfrmHtmlColorInplaceEdit*>(Window());
    ASSERT_NE(window, nullptr);
    // Opening sent nothing.
    EXPECT_EQ(Control()->GetText(), QStringLiteral("a { color: #fff }"));
    // The pointer entered the window: releasing Alt (a window manager's Alt+click) keeps it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(window, &enter);
    AltUp();
    ASSERT_EQ(Window(), window);

    TZoHSLColorPicker& picker = window->Picker();
    const QPoint spot(40, 30);
    // The expected colour is asked of the picker itself, so the test does not depend on how the
    // picker lays out its colours.
    const QString hovered = TfrmHtmlColorInplaceEdit::ColorToHtmlHex(picker.ColorAt(spot));
    // No button is held, so this is a hover: the text shows the colour only until the pointer
    // leaves.
    QMouseEvent move(QEvent::MouseMove, spot, picker.mapToGlobal(spot), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&picker, &move);
    EXPECT_EQ(Control()->GetText(), "a { color: " + hovered + " }");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&picker, &leave);
    EXPECT_EQ(Control()->GetText(), QStringLiteral("a { color: #fff }"));

    QMouseEvent press(QEvent::MouseButtonPress, spot, picker.mapToGlobal(spot), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The click makes the colour final, so the Escape that follows closes the window without
    // bringing #fff back.
    QApplication::sendEvent(&picker, &press);
    EXPECT_EQ(Control()->GetText(), "a { color: " + hovered + " }");
    Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Control()->GetText(), "a { color: " + hovered + " }");
    EXPECT_TRUE(Control()->hasFocus());
    // The hover, its restoring and the click count as one step for Undo.
    FFrame->Undo();
    EXPECT_EQ(Control()->GetText(), QStringLiteral("a { color: #fff }"));
}

TEST_F(EditorInplaceEditTest, ClosingTheEditorClosesItsWindow)
{
    Open(QStringLiteral("a { width: 1|2px }"));
    AltDown();
    // Alt is never released here, so the window is still open when its editor goes. The QPointer
    // turns null once the window is really deleted, which may take a turn of the event loop.
    QPointer<TfrmBaseInplaceEdit> window = Window();
    ASSERT_TRUE(window);
    FFrame.reset();
    EXPECT_TRUE(WaitUntil([&window] { return window.isNull(); }));
}
