// The code editor of style sheets. Each parse turns the text into its rule list and its
// token list and publishes the text, and the page previews that link the sheet are then
// told to reload it, so that a change of a rule shows without reloading the page.
//
// It also shows the source of a row of the preview's applied-CSS pane: the rule's selector,
// or a declaration's value, selected in the sheet the row comes from (this editor's file,
// or its remote URL), at once or, for an editor just opened for it, after its first parse.
#pragma once

#include "editors/BaseEditorFrame.h"
#include "foundation/InspectorTypes.h"
#include "interfaces/ICssCodeEditor.h"

#include <QtGlobal>

#include <memory>
#include <optional>

class QTimer;
class TEventNeedLocateCSS;
class THclCSSTokenList;
class TZoCssRule;
class TZoCssRuleList;

class TfraCssEditor final : public TfraBaseEditor, public ICssCodeEditor
{
    Q_OBJECT

public:
    TfraCssEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                  TEditorServices aServices = {});
    ~TfraCssEditor() override;

    static QString GetSupportedFiles(const QString& aSeparator);
    static bool IsFileSupported(const QString& aFile);

    TZoLangType GetLangType() const override { return ltCss; }

    // ICssCodeEditor
    bool ContainsStyle(const QString& aSelector, const QString& aAttrName,
                       const QString& aAttrValue, const QString& aMedia) const override;
    void SetClonedPendingCssStyleToLocate(const TCSSInfoItem* aValue) override;
    const std::optional<TCSSInfoItem>& ClonedPendingCssStyleToLocate() const
    {
        return FPendingCssStyle;
    }

    // The script engine's beautifier for style sheets.
    QString GetBeautifierFunctionName() const;
    // Asked for by the user (aForceShow), the list does not wait for the parse of what was
    // just typed: the sheet is tokenized again on the spot (CssEditorCompletion.cpp).
    bool ShowCodeCompletionWindow(bool aForceShow) override;
    // Also no word to the preview still to be posted.
    bool IsParseIdle() const override;

    // The token list of the last parse; nullptr before the first or after a blank text.
    const THclCSSTokenList* CssTokens() const { return FCssTokens.get(); }
    // The token list was read from the text as it stands now.
    bool CssTokensAreCurrent() const;
    // The rule list of the last parse; nullptr before the first or after a blank text.
    const TZoCssRuleList* CssRules() const;

    // Selects the selector or the value aItem names and shows this editor; false when this
    // sheet has no such rule (nothing then changes).
    bool LocateCssStyle(const TCSSInfoItem& aItem);
    // aItem's style sheet is this editor's file, or its remote URL.
    bool IsSheetOf(const TCSSInfoItem& aItem) const;

    // The outline lists the rules under " Selectors (<count>)", follows the caret's rule and
    // selects a picked rule's selector: its caption for aRuleCount rules, the rule the caret
    // is in, and the selection of a rule's selector.
    static QString OutlineCaption(int aRuleCount);
    const TZoCssRule* RuleAtCaret() const;
    void SelectRuleSelector(const TZoCssRule& aRule);

    // Quiet time after the last published edit before the previews are told: a burst of
    // keystrokes reloads the sheet once.
    static constexpr int NotifyPreviewDelayMs = 50;

protected:
    void HandleCharAdded(int aChar) override;
    void EditorModified(int aModificationType, int aPosition, int aLength) override;
    // From the token list of the current text only (CssEditorCompletion.cpp).
    bool GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const override;
    void TryAutoShowCodeCompletion() override;

private:
    void OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent);
    void SetOutlineLanguage(int aRuleCount);
    // A task's rules were installed.
    void SheetInstalled(const TZoCssRuleList& aRules, const TParseResult& aResult);

    QTimer* FNotifyPreviewTimer;
    // The text changed since the previews last had it: by the user, or by a reload of a text
    // that was published before. Opening a sheet changes nothing a preview shows.
    bool FPreviewOwed = false;
    bool FPublishedOnce = false;
    std::shared_ptr<const THclCSSTokenList> FCssTokens;
    std::optional<TCSSInfoItem> FPendingCssStyle;
};
