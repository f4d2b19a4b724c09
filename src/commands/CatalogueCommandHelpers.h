// Shared by the files that set up the catalogue's commands; nothing else includes it.
#pragma once

#include "commands/CatalogueContext.h"
#include "commands/ZoCmd.h"
#include "commands/ZoCmdList.h"
#include "interfaces/ICodeEditor.h"

#include <QLatin1String>

#include <memory>

namespace CatalogueCommands {

inline void AddCmd(TZoCmdList& aList, QLatin1String aId, const char* aCategory,
                   const char* aCaption, TAnonAction aAction, TShortCut aKey = NoShortCut,
                   const char* aShownOnly = "")
{
    aList.Add(std::make_unique<TZoCmd>(QString(aId), QString::fromLatin1(aCategory),
                                       QString::fromLatin1(aCaption), std::move(aAction), aKey,
                                       QString::fromLatin1(aShownOnly),
                                       /*aVisibleInMenu*/ true));
}

inline TShortCut Key(Qt::Key aKey, Qt::KeyboardModifiers aShift = Qt::NoModifier)
{
    return ShortCut(aKey, aShift);
}

constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;

// A command that runs one operation of the active code editor, and nothing without one.
template <typename TOp> TAnonAction EditorOp(const TCatalogueContext& aContext, TOp aOp)
{
    return [&aContext, aOp](TZoCmd&, bool&) -> QVariant {
        if (ICodeEditor* editor = aContext.ActiveCodeEditor())
            aOp(*editor);
        return {};
    };
}

// A caret key that belongs to whatever control has the focus: it moves the focused code
// editor's caret, and is handed back to any other control (a line edit's Home or Shift+Home
// acts in that box, never on an editor the user is not typing in).
template <typename TOp> TAnonAction FocusedEditorKeyOp(const TCatalogueContext& aContext, TOp aOp)
{
    return [&aContext, aOp](TZoCmd&, bool& aEatKey) -> QVariant {
        ICodeEditor* editor = aContext.FocusedCodeEditor();
        if (!editor) {
            aEatKey = false;
            return {};
        }
        aOp(*editor);
        return {};
    };
}

} // namespace CatalogueCommands
