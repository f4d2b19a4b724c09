// The outline pane on the left of a code editor: a tree of the installed parse result's
// tokens that follows the caret and moves the caret when the user picks an entry.
//
// The pane (pnlNav) holds a fold-away header (hdrNav) over the tree (treeNav); a splitter
// (SplitNav) puts it beside the editor, its handle shown exactly while the header is
// unfolded. Every editor starts with the header folded. The tree is rebuilt from each new
// result while the pane shows; a folded pane is rebuilt when it unfolds, so a hidden tree
// costs nothing. The language decides what the caret's token is and what a pick does
// (TLanguage); by default the caret selects nothing and a pick selects the token's name.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSplitter;
class QWidget;
class TZoToggleHeader;
class TZoToken;
class TZoTokenList;
class TzoStringTree;

class TEditorOutline final : public QObject
{
    Q_OBJECT

public:
    struct TLanguage
    {
        // The header's caption over a rebuilt tree; empty: " Navigation (<roots>)".
        QString Caption;
        // The token the caret is in; null selects nothing. Empty: the caret is not followed.
        std::function<const TZoToken*()> TokenAtCaret;
        // Moves the caret to a picked token; false when it could not.
        std::function<bool(const TZoToken& aToken)> Pick;
    };

    // A language that shows a selection of its tokens as a flat list (set beside TLanguage).
    struct TFlatView
    {
        // The tokens of the model to list, in this order, instead of the model's own tree.
        std::function<std::vector<const TZoToken*>(const TZoTokenList& aModel)> Roots;
        // A row's text; empty: the token's display name.
        std::function<QString(const TZoToken& aToken)> Text;
        // The caption over a rebuilt tree of aRoots rows; empty: TLanguage's Caption.
        std::function<QString(int aRoots)> CaptionFor;
    };
    struct THandlers
    {
        // The installed parse result's tokens; null before the first result. The outline holds
        // the tokens it shows until its next rebuild.
        std::function<std::shared_ptr<const TZoTokenList>()> Model;
        std::function<void()> FocusEditor;
    };

    // Builds the pane and the splitter, which holds the pane and then aEditorSide; the frame
    // lays out Splitter().
    TEditorOutline(QWidget* aFrame, QWidget* aEditorSide, THandlers aHandlers);
    ~TEditorOutline() override;

    void SetLanguage(TLanguage aLanguage) { FLanguage = std::move(aLanguage); }
    void SetFlatView(TFlatView aView) { FFlat = std::move(aView); }

    QWidget* Pane() const { return FPane; }
    TZoToggleHeader* Header() const { return FHeader; }
    TzoStringTree* Tree() const { return FTree; }
    QSplitter* Splitter() const { return FSplit; }

    // The pane shows and its header is unfolded.
    bool IsShown() const;
    // The splitter's handle is there to drag (exactly while the header is unfolded).
    bool IsSplitterHandleShown() const;
    // Hides the pane and its splitter for good (editors without an outline).
    void HidePane();

    void Rebuild();
    // Selects the caret's token in the tree, without the tree's change moving the caret.
    void SyncToCaret();
    // Moves the caret to the tree's focused token.
    void SyncEditorToOutline();
    // True while a pick moves the caret: that caret move must not select in the tree again.
    bool IsSyncingFromOutline() const { return FSyncingFromOutline; }
    // Queues SyncToCaret once per turn of the event loop.
    void QueueSyncToCaret();

    void Goto();
    void Toggle();

    // The tree node of aToken; 0 when it has none.
    quint32 NodeOf(const TZoToken* aToken) const { return FNodes.value(aToken, 0); }

private:
    void AddChildren(quint32 aParent, const TZoTokenList& aTokens);
    void FoldingChanged(bool aFolded);
    void ShowSplitterHandle(bool aShow);

    THandlers FHandlers;
    TLanguage FLanguage;
    TFlatView FFlat;
    QSplitter* FSplit;
    QWidget* FPane;
    TZoToggleHeader* FHeader;
    QWidget* FPaneInner;
    TzoStringTree* FTree;
    std::shared_ptr<const TZoTokenList> FModel;
    QHash<const TZoToken*, quint32> FNodes;
    bool FSyncingFromOutline = false;
    bool FSyncQueued = false;
    // The pane's width when unfolded, as the user last dragged it.
    int FUnfoldedWidth;
};
