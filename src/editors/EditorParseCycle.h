// The parse cycle of a code editor: a task on the shared pool turns a copy of the text into
// the language's model, and the result comes back to the UI thread as an immutable snapshot
// tagged with the revision of the text it was made from.
//
// The task body is a plain function of its parameters and a cancel token: it never reaches
// the editor, which may be going away while the body runs. Each new task cancels the token
// of the one before; threads are never killed. Results and end notices reach the owner in
// the order each task sent them, on the owner's thread, never once the cycle has stopped.
// The cycle cancels and waits for its own bodies when it dies, so an editor is safe to
// destroy at any moment, whatever its kind.
//
// The cycle also owns the text's side of the parse state: the revision of the text (bumped
// by every insert and delete), whether a parse is owed (however many edits one turn of the
// event loop brings, they start one parse), the result installed last with the revision it
// stands for, and the texts that result published.
#pragma once

#include "foundation/ZoTask.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

class THclCSSTokenList;
class TZoTokenList;

// What a task is given, copied on the UI thread when it is made.
struct TParseTaskParams
{
    // The text's UTF-8 bytes; decoding them is the task's work (RawSourceText).
    QByteArray paramRawSourceCode;
    QString paramFileName;
    QString paramRemoteURL;
    // The id the text is published under.
    qint64 paramEditorUid = -1;
    // The editor's second id, under which an HTML page publishes its body.
    qint64 paramEditorHashCode = -1;
    // The revision of the text the bytes are.
    qint64 paramRevision = 0;
    // What the language reads besides the text (JavaScript: the outline script's JSON).
    QByteArray paramAstInJson;
    // The model installed when the task was made (HTML: the new parse keeps its element
    // ids where the text did not change); null when there is none.
    std::shared_ptr<const TZoTokenList> paramPreviousModel;

    QString RawSourceText() const;
};

// What a body made of its text; TModel is the language's model type.
template <class TModel = TZoTokenList> struct TParseOutputOf
{
    // Shared so that a body may give it a deleter of its own (one that keeps its storage
    // for the next parse).
    std::shared_ptr<TModel> Model;
    // Published with the raw text as the processed text (HTML: the processed page; CSS:
    // the text itself); empty publishes nothing. ProcessedUtf8 is the same as UTF-8, for a
    // body that has it so (the text itself, the processed page): it is published without
    // a conversion and wins over ProcessedContent.
    QString ProcessedContent;
    QByteArray ProcessedUtf8;
    // HTML: the processed page's body as UTF-8, published under the hash code.
    QByteArray ProcessedBody;
    // CSS: the sheet's tokens, for completion and typing aids.
    std::shared_ptr<const THclCSSTokenList> CssTokens;
};
using TParseOutput = TParseOutputOf<>;

// A parse's result as installed: never changed afterwards, so that any thread may read it.
struct TParseResult
{
    qint64 Revision = 0;
    // The editor's file name the text was parsed under: the model's own pieces carry it.
    QString FileName;
    std::shared_ptr<const TZoTokenList> Model;
    // The texts published with the model, as UTF-8: the text the model was made from (the
    // task's own bytes, not a copy), the processed text (empty: nothing is published) and
    // the HTML page's processed body.
    QByteArray RawSource;
    QByteArray ProcessedContent;
    QByteArray ProcessedBody;
    std::shared_ptr<const THclCSSTokenList> CssTokens;
};
using TParseResultPtr = std::shared_ptr<const TParseResult>;

// Runs on a worker with nothing but its parameters; polls aCancel between its steps.
// Returns no model when cancelled or when the language has none.
using TParseFunction =
    std::function<TParseOutput(const TParseTaskParams& aParams, const std::atomic<bool>& aCancel)>;

// A language's part in the cycle (TLanguageParse gives it with the language's model type).
struct TParseStrategy
{
    TParseFunction Parse{};
    // UI thread, as a task is made: adds the language's own parameters to aParams, which
    // holds the text, the names and the revision already. False starts no task.
    std::function<bool(TParseTaskParams& aParams)> Params{};
    // Whether a task is given the model installed when it is made (paramPreviousModel).
    bool PassesPrevious = false;
    // UI thread: a task's result was just installed, its texts published; aReplaced is the
    // result it replaced, still alive (null when there was none).
    std::function<void(const TParseResult& aResult, const TParseResult* aReplaced)> Installed{};
    // UI thread: the result was dropped for a blank text.
    std::function<void()> Cleared{};
};

class TEditorParseCycle final : public QObject
{
    Q_OBJECT

public:
    struct THandlers
    {
        // A result of any task of this cycle, newest or not: the receiver compares revisions.
        std::function<void(const TParseResultPtr& aResult)> Result;
        // A task's body returned, or was skipped because its task was cancelled first.
        std::function<void()> TaskEnded;
        // A turn of the event loop after a parse was marked as owed.
        std::function<void()> IdleTurn;
    };

    // aStrategy's parse may be empty: the language has no model and tasks end without a
    // result.
    TEditorParseCycle(TParseStrategy aStrategy, THandlers aHandlers, QObject* aParent = nullptr);
    ~TEditorParseCycle() override;

    // Cancels the running task's token and starts one over aParams, completed by the
    // strategy (nothing starts when it declines). aWaitMs 0 returns at once; otherwise waits
    // that long (-1: without limit) for the task and hands over what it delivered before
    // returning. Nothing once stopped.
    void Start(TParseTaskParams aParams, int aWaitMs);
    // Cancels the running task and drops what is on its way; nothing starts or arrives
    // afterwards.
    void Stop();
    bool IsStopped() const { return FStopped; }
    bool IsRunning() const { return FTask != nullptr; }
    // Waits until no body of this cycle runs.
    void WaitForBodies();
    // The language's part, given once before the first task.
    void SetStrategy(TParseStrategy aStrategy) { FStrategy = std::move(aStrategy); }

    // ---- The parse state -------------------------------------------------------------------
    qint64 Revision() const { return FRevision; }
    void NoteEdit() { ++FRevision; }
    // With true, the next turn of the event loop runs THandlers::IdleTurn, once per turn.
    void SetNeedsParse(bool aValue);
    bool NeedsParse() const { return FNeedsParse; }
    bool IsIdleTurnQueued() const { return FIdleTurnQueued; }
    // The installed result; nullptr before the first one or after a blank text.
    const TParseResultPtr& Installed() const { return FInstalled; }
    // The installed result was read from the text as it stands.
    bool IsInstalledCurrent() const { return FInstalled && FInstalledRevision == FRevision; }
    // A result of an older text than the installed one's: it must neither replace it nor
    // reach the preview after it.
    bool IsOlderThanInstalled(const TParseResult& aResult) const
    {
        return aResult.Revision < FInstalledRevision;
    }
    // Installs a task's result and runs the strategy's install step with it; returns the
    // result it replaces.
    TParseResultPtr Install(TParseResultPtr aResult);
    // Installs a result made on the UI thread for the current text, without the install
    // step; returns the result it replaces.
    TParseResultPtr InstallMade(TParseResultPtr aResult);
    // Installs "no model" for the current text (results of older texts then stay out) and
    // runs the strategy's clear step; returns the result it replaces.
    TParseResultPtr Clear();
    // Holds the texts a result published, so that the registry's replacing them is not the
    // freeing of megabytes; returns the texts held before.
    std::pair<QByteArray, QByteArray> KeepPublished(QByteArray aRaw, QByteArray aProcessed);
    // The same for an HTML page's processed body.
    QByteArray KeepPublishedBody(QByteArray aBody)
    {
        return std::exchange(FPublishedBody, std::move(aBody));
    }

private:
    struct TLink;
    void Drain();

    TParseStrategy FStrategy;
    THandlers FHandlers;
    TZoTaskPtr FTask;
    bool FStopped = false;
    qint64 FRevision = 0;
    bool FNeedsParse = false;
    bool FIdleTurnQueued = false;
    // The revision FInstalled stands for; -1 while there was never a result.
    qint64 FInstalledRevision = -1;
    TParseResultPtr FInstalled;
    QByteArray FPublishedRaw;
    QByteArray FPublishedProcessed;
    QByteArray FPublishedBody;
    // What the cycle's tasks reach of it; outlives it while tasks hold it.
    std::shared_ptr<TLink> FLink;
};
