// A command: one user-level operation of the program with its id, category, caption, key
// binding and action. Menus, the toolbar, context menus, the preview and keys all run the
// catalogue's command by its id, never a copy of its action.
#pragma once

#include "commands/ZoShortCut.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

class TZoCmd;

// A command's action. It may set aEatKey to false so that the key that ran it goes on to
// the focused control, or to true to consume it; left alone, the caller's value stands.
// The value is empty unless the command says otherwise.
using TAnonAction = std::function<QVariant(TZoCmd& aCmd, bool& aEatKey)>;

class TZoCmd final
{
public:
    TZoCmd(const QString& aCmdName, const QString& aCategory, const QString& aCaption,
           TAnonAction aAction, TShortCut aShortCut, const QString& aDisplayOnlyShortCut,
           bool aVisibleInMenu);
    Q_DISABLE_COPY_MOVE(TZoCmd)

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& aValue);
    // The caption as HTML with the last search's match between "<b>" and "</b>"; the
    // caption's own text is escaped, so stripping the tags and decoding the entities gives
    // the caption back. Written on the UI thread when a search result is installed.
    const QString& CaptionHighlightMatchingStr() const { return FCaptionHighlightMatchingStr; }
    void SetCaptionHighlightMatchingStr(const QString& aValue)
    {
        FCaptionHighlightMatchingStr = aValue;
    }
    const QString& Category() const { return FCategory; }
    void SetCategory(const QString& aValue) { FCategory = aValue; }
    // Unique in the catalogue; compared case-sensitively.
    const QString& CmdName() const { return FCmdName; }
    // Shown beside the caption for a key some other part handles; never looked up.
    const QString& DisplayOnlyShortcut() const { return FDisplayOnlyShortcut; }
    void SetDisplayOnlyShortcut(const QString& aValue) { FDisplayOnlyShortcut = aValue; }
    const TAnonAction& OnExecute() const { return FOnExecute; }
    void SetOnExecute(TAnonAction aValue) { FOnExecute = std::move(aValue); }
    TShortCut Shortcut() const { return FShortcut; }
    void SetShortcut(TShortCut aValue) { FShortcut = aValue; }
    bool VisibleInMenu() const { return FVisibleInMenu; }
    void SetVisibleInMenu(bool aValue) { FVisibleInMenu = aValue; }

    // Runs the action; without one, an empty value and aEatKey untouched.
    QVariant Execute(bool& aEatKey);
    // The display-only text when there is one, else the binding's text (empty for none).
    QString GetShortCutText() const;

    // What the search reads, kept beside the caption: the caption with A to Z folded to
    // lower case (same length), and the caption escaped for HTML.
    const QString& FoldedCaption() const { return FFoldedCaption; }
    const QString& EscapedCaption() const { return FEscapedCaption; }
    // Whether escaping changed nothing, so that positions in the caption are positions in
    // the escaped text too.
    bool CaptionIsPlainHtml() const { return FCaptionIsPlainHtml; }

private:
    QString FCaption;
    QString FCaptionHighlightMatchingStr;
    QString FCategory;
    const QString FCmdName;
    QString FDisplayOnlyShortcut;
    TAnonAction FOnExecute;
    TShortCut FShortcut;
    bool FVisibleInMenu;
    QString FFoldedCaption;
    QString FEscapedCaption;
    bool FCaptionIsPlainHtml = true;
};

// The search's letter-case rule: A to Z become a to z, every other character stays; the
// length never changes.
QString FoldAsciiCase(const QString& aText);
