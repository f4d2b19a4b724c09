// Commands, command lists and key bindings.
#include "commands/ZoCmd.h"
#include "QStringPrinter.h"
#include "commands/ZoCmdList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixes the category and caption so that a test varies just the id, action, key and shown text.
// The id and shown text go through fromLatin1, so keep them plain ASCII.
std::unique_ptr<TZoCmd> MakeCmd(const char* aId, TAnonAction aAction = {},
                                TShortCut aKey = NoShortCut, const char* aShown = "")
{
    return std::make_unique<TZoCmd>(QString::fromLatin1(aId), QStringLiteral("File"),
                                    QStringLiteral("Caption"), std::move(aAction), aKey,
                                    QString::fromLatin1(aShown), true);
}

TEST(ZoCmdListTest, FindsIdsCaseSensitivelyAndRunsNothingForUnknownOnes)
{
    // Declared before the list, so it outlives the action that holds a reference to it.
    int runs = 0;
    TZoCmdList list(/*aOwnsObjects*/ true);
    list.Add(MakeCmd("FileSave", [&runs](TZoCmd&, bool&) -> QVariant {
        ++runs;
        return QStringLiteral("saved");
    }));
    EXPECT_NE(list.GetCmdByName(QStringLiteral("FileSave")), nullptr);
    EXPECT_EQ(list.GetCmdByName(QStringLiteral("filesave")), nullptr);
    EXPECT_FALSE(list.ExecCmd(QStringLiteral("filesave")).isValid());
    EXPECT_FALSE(list.ExecCmd(QString()).isValid());
    EXPECT_FALSE(list.ExecCmd(QStringLiteral("EdtrTogMaxMode")).isValid());
    // An invalid result alone could also come from an action that ran and had its value dropped.
    // The count rules that out: it is still 0 after three failed lookups and 1 after the exact id.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(list.ExecCmd(QStringLiteral("FileSave")).toString(), QStringLiteral("saved"));
    EXPECT_EQ(runs, 1);
}

TEST(ZoCmdTest, ExecuteWithoutActionLeavesTheEatKeyFlag)
{
    auto cmd = MakeCmd("Nothing");
    // Both starting values are needed: with true alone, an Execute that always set the flag to
    // true would pass.
    for (bool flag : {true, false}) {
        bool eatKey = flag;
        EXPECT_FALSE(cmd->Execute(eatKey).isValid());
        EXPECT_EQ(eatKey, flag);
    }
    // This action also returns an invalid QVariant, so the changed flag is the only sign that it
    // ran.
    auto handsBack = MakeCmd("HandsBack", [](TZoCmd&, bool& aEatKey) -> QVariant {
        aEatKey = false;
        return {};
    });
    bool eatKey = true;
    handsBack->Execute(eatKey);
    EXPECT_FALSE(eatKey);
}

TEST(ZoCmdTest, ShortcutTextPrefersTheDisplayOnlyText)
{
    // The shown texts have spaces around the plus and the text built from a key has none, so the
    // result tells which source was used. In the third row both are set and "Ctrl + Q" wins over
    // Ctrl+S.
    struct TCase
    {
        TShortCut Key;
        const char* Shown;
        const char* Expected;
    } cases[] = {
        {NoShortCut, "", ""},
        {NoShortCut, "Ctrl + Z", "Ctrl + Z"},
        {ShortCut(Qt::Key_S, Qt::ControlModifier), "Ctrl + Q", "Ctrl + Q"},
        {ShortCut(Qt::Key_S, Qt::ControlModifier), "", "Ctrl+S"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MakeCmd("X", {}, c.Key, c.Shown)->GetShortCutText(),
                  QString::fromUtf8(c.Expected));
}

TEST(ZoCmdTest, ShortcutTextsHaveTheProgramsForm)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                alt = Qt::AltModifier, pad = Qt::KeypadModifier;
    // Modifiers are bit flags, so the order they are combined in is lost: alt | ctrl | shift still
    // reads "Shift+Ctrl+Alt+U". The keypad flag puts "Num " right before the key, after the other
    // modifiers.
    struct TCase
    {
        TShortCut Key;
        const char* Text;
    } cases[] = {
        {ShortCut(Qt::Key_L, shift | ctrl), "Shift+Ctrl+L"},
        {ShortCut(Qt::Key_O, ctrl | alt), "Ctrl+Alt+O"},
        {ShortCut(Qt::Key_U, alt | ctrl | shift), "Shift+Ctrl+Alt+U"},
        {ShortCut(Qt::Key_F3, {}), "F3"},
        {ShortCut(Qt::Key_F12, shift), "Shift+F12"},
        {ShortCut(Qt::Key_Home, {}), "Home"},
        {ShortCut(Qt::Key_End, shift), "Shift+End"},
        {ShortCut(Qt::Key_Slash, ctrl), "Ctrl+/"},
        {ShortCut(Qt::Key_Slash, ctrl | pad), "Ctrl+Num /"},
        {ShortCut(Qt::Key_Plus, shift | ctrl | pad), "Shift+Ctrl+Num +"},
        {ShortCut(Qt::Key_Minus, shift | ctrl | pad), "Shift+Ctrl+Num -"},
        {NoShortCut, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShortCutToText(c.Key), QString::fromUtf8(c.Text)) << c.Text;
}

TEST(ZoCmdTest, AKeypadKeyIsAnotherBindingThanTheMainKeyboardsKey)
{
    // The keypad flag is kept in the value, unlike the group switch below, so Ctrl+/ and Ctrl+Num
    // / can belong to different commands.
    EXPECT_NE(ShortCut(Qt::Key_Slash, Qt::ControlModifier),
              ShortCut(Qt::Key_Slash, Qt::ControlModifier | Qt::KeypadModifier));
    // Modifiers that are no part of a binding are dropped.
    EXPECT_EQ(ShortCut(Qt::Key_S, Qt::ControlModifier | Qt::GroupSwitchModifier),
              ShortCut(Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(IsNoShortCut(NoShortCut));
    EXPECT_FALSE(IsNoShortCut(ShortCut(Qt::Key_F3, {})));
}

TEST(ZoCmdListTest, OnlyTheOwningListFreesItsCommands)
{
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    {
        auto owner = std::make_unique<TZoCmdList>(/*aOwnsObjects*/ true);
        TZoCmd* cmd = owner->Add(MakeCmd("A", [token](TZoCmd&, bool&) -> QVariant { return {}; }));
        // The copy captured by the action is now the last one, so the weak pointer expires exactly
        // when the command is destroyed. With this reference kept, the final check could not pass.
        token.reset();
        {
            // The inner scope destroys this list while the owner still lives, which is the moment
            // the next check looks at.
            TZoCmdList view(/*aOwnsObjects*/ false);
            view.Add(cmd);
            EXPECT_EQ(view.Count(), 1);
        }
        EXPECT_FALSE(alive.expired()) << "a list that does not own its commands freed one";
        EXPECT_EQ(owner->Items(0), cmd);
        // With one command in the list, 1 is the first index past the end; both ends give null
        // rather than failing.
        EXPECT_EQ(owner->Items(1), nullptr);
        EXPECT_EQ(owner->Items(-1), nullptr);
    }
    EXPECT_TRUE(alive.expired()) << "the owning list did not free its command";
}

} // namespace
