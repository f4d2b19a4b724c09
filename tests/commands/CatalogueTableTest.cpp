// The catalogue as the program ships it: every command's id, category, caption and key, its
// categories, the key lookup and the scopes of the keys.
#include "QStringPrinter.h"
#include "commands/AppMainMenuDataProviderImpl.h"
#include "commands/ZoCmd.h"

#include "support/TestText.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Holds the expected command catalogue as a table and checks the real one against it: ids,
// captions, categories, key texts, lookups, and that no key has two owners. Each test builds its
// own catalogue without services, which is enough because the commands and their bindings do not
// depend on them. A command's key is either bound, and found by the key lookup, or only shown as
// text. ParseShownKey turns the shown texts into bindings, so that the last test can compare both
// kinds with each other and with the main window's keys.
struct TRow
{
    const char* Category;
    const char* Id;
    const char* Caption;
    // ShortCutToText of the binding; empty for none.
    const char* Key;
    // Text shown beside a command whose key the catalogue does not bind, such as "Ctrl + Z" for
    // Undo; the key lookup does not find it. Empty for none.
    const char* ShownOnly;
};

// In catalogue order.
const TRow Catalogue[] = {
    {"File", "FileOpenFolder", "Open Folder...", "Ctrl+Alt+O", ""},
    {"File", "FileOpenFile", "Open File...", "Ctrl+O", ""},
    {"File", "NewHtmlFile", "New Html File", "Ctrl+N", ""},
    {"File", "NewCssFile", "New Css File", "", ""},
    {"File", "NewJsFile", "New JavaScript File", "", ""},
    {"File", "NewTxtFile", "New Plain Text File", "", ""},
    {"File", "FileSave", "Save File", "Ctrl+S", ""},
    {"File", "FileSaveAs", "Save As...", "Ctrl+Alt+S", ""},
    {"File", "FileCloseFile", "Close File", "Ctrl+W", ""},
    {"File", "FileCpyFilePath", "Copy File Full Path", "", ""},
    {"File", "FileShowInExplr", "Show in File Manager", "", ""},
    {"File", "FileShowShellMenu", "Show Shell Context Menu", "", ""},
    {"File", "ExitApp", "Exit", "", "Alt + F4"},
    {"Edit", "EditCursorNode", "Show Popup Node Editor", "Ctrl+E", ""},
    {"Edit", "EditUndo", "Undo", "", "Ctrl + Z"},
    {"Edit", "EditRedo", "Redo", "", "Ctrl + Shift + Z"},
    {"Edit", "EditCpy", "Copy", "", "Ctrl + C"},
    {"Edit", "EditCpyLine", "Copy current Line", "Shift+Ctrl+L", ""},
    {"Edit", "EditCut", "Cut", "", "Ctrl + X"},
    {"Edit", "EditCutLine", "Cut Current Line", "", ""},
    {"Edit", "EditPaste", "Paste", "", "Ctrl + V"},
    {"Edit", "EditDupLine", "Duplicate Line", "", "Ctrl + D"},
    {"Edit", "EditDupSelection", "Duplicate Selection", "Shift+Ctrl+D", ""},
    {"Edit", "CommentSelectedLines", "Comment Selected Lines", "Ctrl+/", ""},
    {"Edit", "EditUpperCase", "Convert to Upper Case", "Shift+Ctrl+U", ""},
    {"Edit", "EditLowerCase", "Convert to Lower Case", "Shift+Ctrl+Alt+U", ""},
    {"Edit", "InplaceEditNumColor", "Tweak Number/Color Inplace", "", "Alt"},
    {"Edit", "EditShowCCList", "Show CodeComplete List", "Ctrl+J", ""},
    {"Edit", "EditFmtCode", "Format Source Code", "Ctrl+Alt+F", ""},
    {"Edit", "EditIndent", "Indent", "", "Tab"},
    {"Edit", "EditOutdent", "Outdent", "", "Shift + Tab"},
    {"Select", "SelWordAtCursor", "Select Word at Cursor", "Shift+Ctrl+C", ""},
    {"Select", "SelToLineVStart", "Extend Selection to Line Start", "Shift+Home", ""},
    {"Select", "SelToLineVEnd", "Extend Selection to Line End", "Shift+End", ""},
    {"Select", "SelAll", "Select All", "", "Ctrl + A"},
    {"Delete", "DelLine", "Delete Line", "Ctrl+L", ""},
    {"Delete", "DelToLineStart", "Delete Line To Beginning", "", "Ctrl + Shift + Back"},
    {"Delete", "DelToLineEnd", "Delete Line To End", "", "Ctrl + Shift + Del"},
    {"Delete", "DelLeftWord", "Delete Left Word", "", "Ctrl + Back"},
    {"Delete", "DelRightWord", "Delete Right Word", "", "Ctrl + Del"},
    {"HTML", "HtmlBold", "Toggle Bold", "Ctrl+B", ""},
    {"HTML", "HtmlItalic", "Toggle Italic", "Ctrl+I", ""},
    {"HTML", "HtmlUnderline", "Toggle Underline", "Ctrl+U", ""},
    {"HTML", "HtmlInsLink", "Insert Link", "Shift+Alt+A", ""},
    {"Find", "Find", "Find and Replace...", "Ctrl+F", ""},
    {"Find", "FindNext", "Find Next", "F3", ""},
    {"Navigation", "GotoJumpToFolderTreePane", "Jump To Folder Sidebar", "Shift+F12", ""},
    {"Navigation", "GotoToggleEditorLeftNav", "Toggle Editor Sidebar", "F12", ""},
    {"Navigation", "GotoEditorLeftNav", "Jump To Editor Sidebar", "Ctrl+F12", ""},
    {"Navigation", "GotoLineVStart", "Goto Line Start", "Home", ""},
    {"Navigation", "GotoLineVEnd", "Goto Line End", "End", ""},
    {"Navigation", "ViewTogCurrCodeBlock", "Fold/Unfold Current Code Block", "Ctrl+K", ""},
    {"Navigation", "ViewTogAllCodeBlocks", "Fold/Unfold All Code Blocks", "Shift+Ctrl+K", ""},
    {"Navigation", "GotoLine", "Goto Line...", "Ctrl+G", ""},
    {"Navigation", "GotoFileAtCursor", "Open File at Cursor", "Shift+Ctrl+O", ""},
    {"View", "ViewHtmlTxtEditMode", "Toggle Text Edit Mode for HTML", "Ctrl+Alt+T", ""},
    {"View", "ViewTogLineWrap", "Toggle Line Wrap", "Shift+Ctrl+W", ""},
    {"View", "EdtrZoomIn", "Zoom Editor In", "", "Ctrl + +"},
    {"View", "EdtrZoomOut", "Zoom Editor Out", "", "Ctrl + -"},
    {"View", "EdtrZoomDef", "Editor Zoom (100%)", "", "Ctrl + Num /"},
    {"View", "ViewScrollLineUp", "Scroll Up One Line", "", "Ctrl + Up"},
    {"View", "ViewScrollLineDown", "Scroll Down One Line", "", "Ctrl + Down"},
    {"Preview", "WebZoomIn", "Zoom Preview In", "Shift+Ctrl+Num +", ""},
    {"Preview", "WebZoomOut", "Zoom Preview Out", "Shift+Ctrl+Num -", ""},
    {"Preview", "WebZoomDef", "Preview Zoom (100%)", "Shift+Ctrl+Num /", ""},
    {"Preview", "WebTogAppliedCss", "Toggle CSS Inspector Pane", "Ctrl+P", ""},
    {"Preview", "ViewInIe", "View in Default Browser", "Ctrl+Alt+I", ""},
    {"Preview", "ViewInFF", "View in Firefox", "Shift+Ctrl+F", ""},
    {"Preview", "ViewInChrome", "View in Chrome", "Shift+Ctrl+M", ""},
    {"Preview", "WebReload", "Reload Web Preview", "F5", ""},
    {"Help", "FeedbackViaWeb", "Feedback via Web Form...", "", ""},
    {"Help", "VisitWeb", "Visit Website", "", ""},
    {"Help", "AboutApp", "About Vantle...", "", ""},
};

TEST(CatalogueTableTest, EveryCommandAsTheProgramShipsIt)
{
    TdmAppMainMenuDataProviderImpl catalogue{TCatalogueServices()};
    const TZoCmdList& list = *catalogue.GetCmdList();
    // Must hold before the loop, which reads the table at every index of the list.
    ASSERT_EQ(list.Count(), int(std::size(Catalogue)));
    // The number is written out as well, so that taking a command out of both the catalogue and
    // the table does not go unnoticed.
    ASSERT_EQ(list.Count(), 73);
    for (int i = 0; i < list.Count(); ++i) {
        const TRow& row = Catalogue[i];
        const TZoCmd& cmd = *list.Items(i);
        EXPECT_EQ(cmd.CmdName(), S(row.Id)) << i;
        EXPECT_EQ(cmd.Category(), S(row.Category)) << row.Id;
        EXPECT_EQ(cmd.Caption(), S(row.Caption)) << row.Id;
        // A command without a binding must give an empty text here, as the table has it.
        EXPECT_EQ(ShortCutToText(cmd.Shortcut()), S(row.Key)) << row.Id;
        EXPECT_EQ(cmd.DisplayOnlyShortcut(), S(row.ShownOnly)) << row.Id;
        EXPECT_TRUE(cmd.VisibleInMenu()) << row.Id;
        // Each command has a handler even in a catalogue without services.
        EXPECT_TRUE(cmd.OnExecute()) << row.Id;
    }
}

TEST(CatalogueTableTest, CategoriesInTheOrderTheyFirstOccur)
{
    TdmAppMainMenuDataProviderImpl catalogue{TCatalogueServices()};
    const QStringList names = {S("File"), S("Edit"),       S("Select"), S("Delete"),  S("HTML"),
                               S("Find"), S("Navigation"), S("View"),   S("Preview"), S("Help")};
    ASSERT_EQ(catalogue.GetCategoryCount(), 10);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(catalogue.GetCategoryName(i), names[i]);
    // The nearest indexes outside the valid 0 to 9; they give an empty name and a count of 0.
    for (int outside : {-1, 10}) {
        EXPECT_TRUE(catalogue.GetCategoryName(outside).isEmpty());
        EXPECT_EQ(catalogue.GetMenuItemCount(outside, false), 0);
    }
    EXPECT_EQ(catalogue.GetMenuItemCount(S("File"), false), 13);
    // Category names are matched by case.
    EXPECT_EQ(catalogue.GetMenuItemCount(S("file"), false), 0);
    EXPECT_EQ(catalogue.GetMenuItemCount(S("Edit"), false), 18);
    EXPECT_EQ(catalogue.GetMenuItemCount(1, /*aSearchMode*/ true), 18)
        << "a category's count is its own list's, searching or not";
    EXPECT_EQ(catalogue.GetMenuItemName(S("Edit"), false, 1), S("Undo"));
    // Undo has no binding, so its menu text is the shown-only one; item 4, "Copy current Line",
    // has a binding, and its text is made from that.
    EXPECT_EQ(catalogue.GetMenuShortcutText(S("Edit"), false, 1), S("Ctrl + Z"));
    EXPECT_EQ(catalogue.GetMenuShortcutText(S("Edit"), false, 4), S("Shift+Ctrl+L"));
    // Edit has 18 items, so 18 is the first index past its end.
    EXPECT_EQ(catalogue.GetMenuItem(S("Edit"), false, 18), nullptr);
    EXPECT_EQ(catalogue.GetMenuItem(S("Nope"), false, 0), nullptr);
    EXPECT_FALSE(catalogue.ExecMenuItem(S("Nope"), false, 0).isValid());
}

TEST(CatalogueTableTest, ByIdCaptionsAndRuns)
{
    TdmAppMainMenuDataProviderImpl catalogue{TCatalogueServices()};
    EXPECT_EQ(catalogue.GetMenuItemCaptionByCommandId(S("ViewInFF")), S("View in Firefox"));
    // Ids are matched by case too, and an unknown one gives an empty caption.
    EXPECT_TRUE(catalogue.GetMenuItemCaptionByCommandId(S("viewinff")).isEmpty());
    EXPECT_FALSE(catalogue.ExecMenuItemByCommandId(S("NoSuchCommand")));
    // With no program around it, a command runs and does nothing.
    EXPECT_TRUE(catalogue.ExecMenuItemByCommandId(S("FileSave")));
    // The true above says that the command was found and run, not that anything was saved: the
    // command's own value is invalid without an editor.
    EXPECT_FALSE(catalogue.GetCmdList()->ExecCmd(S("FileSave")).isValid());
}

// A key matches only if its modifiers are the same, the keypad flag included. Ctrl+Z finds nothing
// because Undo's key is only shown, and Home with the keypad flag finds nothing although plain
// Home does. Key 0 must not match the commands that have no binding.
TEST(CatalogueTableTest, KeyLookupMatchesTheKeypadFlag)
{
    TdmAppMainMenuDataProviderImpl catalogue{TCatalogueServices()};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                pad = Qt::KeypadModifier;
    struct TCase
    {
        int Key;
        Qt::KeyboardModifiers Shift;
        const char* Id; // "" for none
    } cases[] = {
        {Qt::Key_F3, {}, "FindNext"},
        {Qt::Key_S, ctrl, "FileSave"},
        {Qt::Key_Z, ctrl, ""},
        {Qt::Key_L, shift | ctrl, "EditCpyLine"},
        {Qt::Key_Slash, ctrl, "CommentSelectedLines"},
        // The keypad's Ctrl+/ is the editor's zoom; it never comments lines.
        {Qt::Key_Slash, ctrl | pad, ""},
        {Qt::Key_Plus, shift | ctrl | pad, "WebZoomIn"},
        // Shift+Ctrl with the main keyboard's + never zooms the preview.
        {Qt::Key_Plus, shift | ctrl, ""},
        {Qt::Key_Minus, shift | ctrl, ""},
        {Qt::Key_Slash, shift | ctrl | pad, "WebZoomDef"},
        {Qt::Key_Home, {}, "GotoLineVStart"},
        {Qt::Key_Home, shift, "SelToLineVStart"},
        {Qt::Key_Home, pad, ""},
        {0, {}, ""},
    };
    for (const TCase& c : cases) {
        const TZoCmd* cmd = catalogue.FindMenuItemByShortcut(c.Key, c.Shift);
        // No match is compared as an empty id, the "" of the table.
        EXPECT_EQ(cmd ? cmd->CmdName() : QString(), S(c.Id)) << c.Key << " " << c.Shift;
    }
}

// "Ctrl + Shift + Back", "Alt + F4", "Ctrl + Num /" as bindings; NoShortCut for a lone
// modifier ("Alt").
TShortCut ParseShownKey(const QString& aText)
{
    Qt::KeyboardModifiers shift;
    QString key;
    // The blanks belong to the separator, so a plus can be the key itself: "Ctrl + +" splits into
    // "Ctrl" and "+".
    const QStringList parts = aText.split(QStringLiteral(" + "));
    // Modifiers add up in any order; a part that is none of the three is taken as the key.
    for (const QString& part : parts) {
        if (part == S("Ctrl"))
            shift |= Qt::ControlModifier;
        else if (part == S("Shift"))
            shift |= Qt::ShiftModifier;
        else if (part == S("Alt"))
            shift |= Qt::AltModifier;
        else
            key = part;
    }
    // Only modifiers were named, as in "Alt" for tweaking a number in place.
    if (key.isEmpty())
        return NoShortCut;
    // "Num /" becomes the slash with the keypad flag. Without the flag the shown "Ctrl + Num /"
    // would seem to clash with Ctrl+/, which comments lines.
    if (key.startsWith(S("Num "))) {
        shift |= Qt::KeypadModifier;
        key = key.mid(4);
    }
    // The names longer than one character need this table, as the last line can only turn a single
    // character into a key.
    static const QHash<QString, int> names = {
        {S("Back"), Qt::Key_Backspace}, {S("Del"), Qt::Key_Delete}, {S("Tab"), Qt::Key_Tab},
        {S("Up"), Qt::Key_Up},          {S("Down"), Qt::Key_Down},  {S("+"), Qt::Key_Plus},
        {S("-"), Qt::Key_Minus},        {S("/"), Qt::Key_Slash},    {S("F4"), Qt::Key_F4},
    };
    if (names.contains(key))
        return ShortCut(names.value(key), shift);
    // A name missing from the table above fails here instead of being cut to its first letter:
    // "Home" would otherwise be read as H.
    EXPECT_EQ(key.size(), 1) << "unknown key name " << key.toStdString();
    // Qt's key codes for A to Z and 0 to 9 equal the characters' own codes, letters in upper case,
    // so "Z" gives Qt::Key_Z.
    return ShortCut(key.at(0).toUpper().unicode(), shift);
}

// Gathers every key from three sources, the main window, the bindings and the shown-only texts,
// and fails when two of them claim the same one. A new binding therefore also has to avoid the
// keys that the menu merely shows.
TEST(CatalogueTableTest, EveryKeyHasOneMeaning)
{
    TdmAppMainMenuDataProviderImpl catalogue{TCatalogueServices()};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QHash<int, QString> taken; // combined key -> owner
    const auto claim = [&taken](TShortCut aKey, const QString& aOwner) {
        // One number for the key and its modifiers, the keypad flag among them, so Ctrl+/ and Ctrl
        // with the keypad's / count as two keys.
        const int combined = aKey.toCombined();
        EXPECT_FALSE(taken.contains(combined))
            << ShortCutToText(aKey).toStdString() << " is both "
            << taken.value(combined).toStdString() << " and " << aOwner.toStdString();
        // Recorded even after a clash, so the remaining keys are still checked and a third claim
        // names the latest owner.
        taken.insert(combined, aOwner);
    };
    // The main window's own keys.
    claim(ShortCut(Qt::Key_F10, {}), S("the menu"));
    claim(ShortCut(Qt::Key_Tab, ctrl), S("next tab"));
    // Qt commonly reports Tab with Shift held as Key_Backtab, so the previous tab takes both
    // forms.
    claim(ShortCut(Qt::Key_Backtab, ctrl | Qt::ShiftModifier), S("previous tab"));
    claim(ShortCut(Qt::Key_Tab, ctrl | Qt::ShiftModifier), S("previous tab"));
    // Qt numbers the digit keys in sequence, so this claims Ctrl+1 to Ctrl+9 and leaves Ctrl+0
    // free.
    for (int digit = Qt::Key_1; digit <= Qt::Key_9; ++digit)
        claim(ShortCut(digit, ctrl), S("tab by number"));
    for (const TZoCmd* cmd : *catalogue.GetCmdList()) {
        // The commands without a binding share the same empty value and would otherwise clash with
        // each other.
        if (!IsNoShortCut(cmd->Shortcut()))
            claim(cmd->Shortcut(), cmd->CmdName());
        // Not an alternative to the check above: a command with both a binding and a shown text
        // would claim both keys.
        if (!cmd->DisplayOnlyShortcut().isEmpty()) {
            const TShortCut shown = ParseShownKey(cmd->DisplayOnlyShortcut());
            // Skips the lone "Alt", which is no key combination that another command could take.
            if (!IsNoShortCut(shown))
                claim(shown, cmd->CmdName() + S(" (shown only)"));
        }
    }
}

} // namespace
