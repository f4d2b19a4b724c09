// Ties a search box to a string tree: whenever the box's text changes, every node whose
// texts in the chosen columns do not contain the text (ignoring case) is hidden, the
// ancestors of matching nodes stay visible, and a visible node stays selected. The box
// gets a clear button that shows while it holds any text.
//
// Only nodes that carry data take part; a node whose data slot is empty keeps its
// visibility (its children are still filtered). Every lazy child is made before filtering,
// so nodes never shown are filtered too. UI thread only.
#pragma once

#include "toolkit/ZoStringTreeNodeStore.h"
#include "toolkit/ZoTreeFilterMatcher.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <vector>

class QAction;
class QLineEdit;
class TzoStringTree;

class TVirtualTreeFilterImplementer : public QObject
{
    Q_OBJECT

public:
    // aOwner may be null; the tree and the box may die first (the filter then does nothing).
    TVirtualTreeFilterImplementer(TzoStringTree* aTreeView, QLineEdit* aSearchBox,
                                  std::vector<int> aFilteringColumns, QObject* aOwner = nullptr);
    ~TVirtualTreeFilterImplementer() override;

    // Filters now with the box's text, trimmed; also when it equals the last pass's (the
    // tree's nodes may have changed since).
    void ForcePerformFilter();
    // Passes that filtered the tree, for the curious (tests, benchmarks).
    int PassCount() const { return FPassCount; }

private:
    void OnTextChanged();
    // A queued pass: a typing burst queues one per keystroke, and all but the first find
    // the text they would filter with already applied.
    void RunQueuedPass();
    void Filter(const QString& aText);
    // Sets the mark of every node that takes part to whether its own texts match.
    void MarkMatches(const TZoFilterMatcher& aMatcher, bool aNarrowing);

    QPointer<TzoStringTree> FTreeView;
    QPointer<QLineEdit> FSearchBox;
    std::vector<int> FFilteringColumns;
    // Made by the box and dying with it.
    QPointer<QAction> FClearAction;
    QString FLastText;
    // The tree's revision when FLastText was applied: its match marks, and the list of the
    // nodes that matched, are good while equal.
    std::uint64_t FRevision = 0;
    std::vector<TZoNodeId> FMatched;
    bool FHasFiltered = false;
    int FPassCount = 0;
    // Threads that read texts of a large tree in parallel, when its owner allows it.
    QThreadPool FPool;
};
