/*
 * Sends key events to a line edit that has the enhancer attached and checks the text or selection
 * left behind. The enhancer defers its clearing through ProcQueue, so results are read only once
 * that queue is empty, and the last test deletes the enhancer while the clearing may still be
 * waiting.
 */
#include "toolkit/EditControlKeyboardEnhancer.h"

#include "foundation/ProcQueue.h"

#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Returns once the queued work has run. A failed ASSERT here leaves only this helper, and the
// calling test goes on.
void Press(QLineEdit& aEdit, int aKey, Qt::KeyboardModifiers aModifiers)
{
    QKeyEvent press(QEvent::KeyPress, aKey, aModifiers);
    QApplication::sendEvent(&aEdit, &press);
    QKeyEvent release(QEvent::KeyRelease, aKey, aModifiers);
    QApplication::sendEvent(&aEdit, &release);
    ASSERT_TRUE(WaitUntil([] { return ProcQueue::PendingCount() == 0; }));
}

TEST(EditControlKeyboardEnhancer, CtrlBackspaceClearsTheEditAndCtrlASelectsAll)
{
    QWidget owner;
    QLineEdit edit(QStringLiteral("alpha beta gamma"));
    new TEditControlKeyboardEnhancer(&edit, &owner);
    // The cases share one edit and build on each other: "alpha beta gamma" becomes "alpha beta ",
    // then "alpha beta", then empty. Their order must stay.
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
    } cases[] = {
        // The edit's own handling still runs: Ctrl+Shift+Backspace is its word delete.
        {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("alpha beta ")},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("alpha beta")},
        {Qt::Key_Backspace, Qt::ControlModifier, QString()},
    };
    for (const auto& c : cases) {
        // Backspace deletes to the left, so the cursor has to stand at the end.
        edit.setCursorPosition(edit.text().size());
        Press(edit, c.Key, c.Modifiers);
        EXPECT_EQ(edit.text(), c.Text) << c.Key << " " << c.Modifiers;
    }

    edit.setText(QStringLiteral("select me"));
    edit.setCursorPosition(0);
    Press(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("select me"));
}

TEST(EditControlKeyboardEnhancer, ClearingIsDroppedWhenTheEnhancerGoesFirst)
{
    QLineEdit edit(QStringLiteral("kept"));
    auto* owner = new QObject;
    new TEditControlKeyboardEnhancer(&edit, owner);
    edit.setCursorPosition(4);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &press);
    // Deleting the owner deletes the enhancer after the key press but before the queue is waited
    // for.
    delete owner;
    ASSERT_TRUE(WaitUntil([] { return ProcQueue::PendingCount() == 0; }));
    EXPECT_EQ(edit.text(), QString()) << "the edit's own Ctrl+Backspace deleted the word";
}

} // namespace
