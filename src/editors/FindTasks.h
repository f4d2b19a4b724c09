// The find window's background searches: one task per file on the shared pool, kept in a
// TZoOtlThreadList, each result posted back tagged with the generation of the search it
// belongs to, so that a result of an older query or option never shows. A file has at
// most one task running and one waiting: edits while it runs cancel it and ask for one
// more search, made from the text as it stands when the running one ends; a result of a
// text that changed meanwhile is dropped. UI thread only.
#pragma once

#include "editors/FindResults.h"
#include "foundation/ZoOtlThreadList.h"
#include "interfaces/EditorTextSnapshot.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class TZoFindTasks final : public QObject
{
    Q_OBJECT

public:
    struct TRequest
    {
        qint64 EditorId = 0;
        QString FileNameOrUrl;
        TEditorTextSnapshot Snapshot;
        int Order = 0; // the file's place among the searched files
    };
    // The request for an editor now (its current text); none when it is gone.
    using TMakeRequest = std::function<std::optional<TRequest>(qint64 aEditorId)>;
    // A file's results of the current generation (possibly without lines).
    using TOnResult = std::function<void(TZoFileResultsPtr aResults, int aOrder)>;

    TZoFindTasks(QObject* aParent, TMakeRequest aMakeRequest, TOnResult aOnResult);
    // Cancels the running tasks and waits for them: their bodies read this object's pattern.
    ~TZoFindTasks() override;

    // A new search: running tasks are cancelled, and whatever they still post is dropped.
    void NewGeneration(TZoFindPatternPtr aPattern);
    const TZoFindPatternPtr& Pattern() const { return FPattern; }
    quint64 Generation() const { return FGeneration; }
    // Searches the editor's text with the current pattern (nothing without one).
    void Search(qint64 aEditorId);
    // Cancels every task; their results are dropped.
    void CancelAll();
    bool IsIdle() const { return FRunning.IsEmpty() && FWaiting.empty(); }
    int RunningCount() const { return FRunning.Count(); }

    // Called once no task runs or waits any more (after the last result was handed over).
    std::function<void()> OnIdle;

private:
    void StartTask(TRequest aRequest);
    void TaskEnded(const TZoTaskControlPtr& aTask, qint64 aEditorId, quint64 aGeneration,
                   TZoFileResultsPtr aResults, int aOrder);

    TMakeRequest FMakeRequest;
    TOnResult FOnResult;
    TZoFindPatternPtr FPattern;
    quint64 FGeneration = 0;
    TZoOtlThreadList FRunning;
    std::map<qint64, TZoTaskControlPtr> FRunningByEditor;
    std::map<qint64, bool> FWaiting; // editors whose text changed while their task ran
};
