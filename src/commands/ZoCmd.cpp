/*
 * Builds commands and runs their actions, and keeps the caption copies a search reads in step with
 * the caption: they are derived in SetCaption and nowhere else.
 */
#include "commands/ZoCmd.h"

TZoCmd::TZoCmd(const QString& aCmdName, const QString& aCategory, const QString& aCaption,
               TAnonAction aAction, TShortCut aShortCut, const QString& aDisplayOnlyShortCut,
               bool aVisibleInMenu)
    : FCategory(aCategory), FCmdName(aCmdName), FDisplayOnlyShortcut(aDisplayOnlyShortCut),
      FOnExecute(std::move(aAction)), FShortcut(aShortCut), FVisibleInMenu(aVisibleInMenu)
{
    // Goes through the setter so that the folded and escaped copies exist from the start.
    SetCaption(aCaption);
    FCaptionHighlightMatchingStr.clear();
}

void TZoCmd::SetCaption(const QString& aValue)
{
    FCaption = aValue;
    FFoldedCaption = FoldAsciiCase(aValue);
    FEscapedCaption = aValue.toHtmlEscaped();
    // With "Find & Replace" the ampersand grows to five characters, later positions shift by four
    // and the flag is false.
    FCaptionIsPlainHtml = FEscapedCaption == aValue;
}

QVariant TZoCmd::Execute(bool& aEatKey)
{
    if (!FOnExecute)
        return {};
    return FOnExecute(*this, aEatKey);
}

QString TZoCmd::GetShortCutText() const
{
    return FDisplayOnlyShortcut.isEmpty() ? ShortCutToText(FShortcut) : FDisplayOnlyShortcut;
}

QString FoldAsciiCase(const QString& aText)
{
    QString folded = aText;
    // Only a caption with an upper-case letter is copied.
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            folded[i] = QChar(char16_t(c + (u'a' - u'A')));
    }
    return folded;
}
