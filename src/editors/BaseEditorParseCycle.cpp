// The code editor frame's side of its parse cycle: edits mark the text for parsing in the
// cycle, the next turn of the event loop hands a copy to it, and the results it brings back
// are installed in it and published here, on the UI thread.
#include "editors/BaseEditorFrame.h"

#include "editors/EditorFile.h"
#include "editors/FreeOnWorker.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ParsedSourceSize.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoErrorBoundary.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"

#include <Qsci/qsciscintillabase.h>

#include <string_view>
#include <utility>

std::unique_ptr<TEditorParseCycle> TfraBaseEditor::NewParseCycle()
{
    return std::make_unique<TEditorParseCycle>(
        TParseStrategy(),
        TEditorParseCycle::THandlers{
            .Result =
                [this](const TParseResultPtr& aResult) {
                    if (!FClosing)
                        HandleParseResult(aResult);
                },
            .TaskEnded = [this] { HandleParseTaskEnded(); },
            .IdleTurn =
                [this] { RunGuarded(QStringLiteral("parse start"), [this] { IdleTurn(); }); }});
}

void TfraBaseEditor::SetParseStrategy(TParseStrategy aStrategy)
{
    // Before the first task: the frame is still being made.
    FParseCycle->SetStrategy(std::move(aStrategy));
}

bool TfraBaseEditor::CheckSourceSize(qint64 aByteLen)
{
    return IsParsedSourceSize(aByteLen);
}

const TZoTokenList* TfraBaseEditor::GetParsedAST() const
{
    const TParseResultPtr& result = FParseCycle->Installed();
    return result ? result->Model.get() : nullptr;
}

qint64 TfraBaseEditor::GetEditorId() const
{
    return FEditorId;
}

void TfraBaseEditor::EditorModified(int aModificationType, int /*aPosition*/, int /*aLength*/)
{
    if ((aModificationType &
         (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) == 0)
        return;
    // Every change, loading included, makes results of the text before it out of date.
    FParseCycle->NoteEdit();
    if (FFile->IsLoading())
        return;
    SetNeedsParse(true);
    EventBus().Post(TEventCodeEditorModified(this, FFileName));
}

bool TfraBaseEditor::IsLoadingFile() const
{
    return FFile->IsLoading();
}

bool TfraBaseEditor::IsParseIdle() const
{
    // A closing frame owes nothing: it starts no parse any more.
    return (FClosing || !FParseCycle->NeedsParse()) && !FParseCycle->IsIdleTurnQueued() &&
           !FParseCycle->IsRunning();
}

void TfraBaseEditor::SetNeedsParse(bool aValue)
{
    FParseCycle->SetNeedsParse(aValue);
}

void TfraBaseEditor::IdleTurn()
{
    if (FClosing || !FParseCycle->NeedsParse())
        return;
    FParseCycle->SetNeedsParse(false);
    TryStartParserThread(0);
}

void TfraBaseEditor::TryStartParserThread(int aWaitMs)
{
    if (FClosing)
        return;
    // Whatever follows covers the text as it stands: a parse already due would repeat it.
    FParseCycle->SetNeedsParse(false);
    // Measured before anything is copied: a text too large to parse is not parsed at all.
    // No parse publishes it then, and the page it is must still reload as it stands (raw),
    // not as it was opened, nor as the last text that parsed became.
    if (!CheckSourceSize(FEditor->GetLength())) {
        PublishUnprocessedContentUtf8(FEditor->GetTextBytes());
        return;
    }
    TParseTaskParams params;
    params.paramRawSourceCode = FEditor->GetTextBytes();
    const QByteArray& bytes = params.paramRawSourceCode;
    if (!HasNonWhitespace(std::string_view(bytes.constData(), size_t(bytes.size())))) {
        // No parse follows to publish the blank text: a reload must not bring back what the
        // text was before it was emptied.
        PublishUnprocessedContentUtf8(bytes);
        ClearParseResults();
        return;
    }
    params.paramFileName = GetFileName();
    params.paramRemoteURL = GetRemoteUrl();
    params.paramEditorUid = FEditorId;
    params.paramEditorHashCode = FHashCode;
    params.paramRevision = FParseCycle->Revision();
    FParseCycle->Start(std::move(params), aWaitMs);
}

void TfraBaseEditor::StopParsing()
{
    FParseCycle->Stop();
}

void TfraBaseEditor::HandleParseResult(const TParseResultPtr& aResult)
{
    if (!aResult || !aResult->Model)
        return;
    // Tasks overlap, and a cancelled one may still deliver: an older text's result must
    // neither replace a newer one nor reach the preview after it.
    if (FParseCycle->IsOlderThanInstalled(*aResult))
        return;
    // Under the current name: a name taken from the task would move the service's entry
    // back to a file this editor was saved away from meanwhile.
    if (!aResult->ProcessedContent.isEmpty()) {
        // The registry lets go of the texts these replace: as they are held here too, that
        // frees nothing, and they are freed on a worker instead.
        auto [previousRaw, previousProcessed] =
            FParseCycle->KeepPublished(aResult->RawSource, aResult->ProcessedContent);
        PublishEditorContentUtf8(aResult->RawSource, aResult->ProcessedContent);
        FreeInBackground(std::move(previousRaw), std::move(previousProcessed));
    }
    Installed(FParseCycle->Install(aResult));
}

void TfraBaseEditor::HandleParseTaskEnded()
{
    if (FClosing || !GetParsedAST())
        return;
    TryAutoShowCodeCompletion();
    ProcQueue::Enqueue([this] { RebuildOutline(); }, this);
}

void TfraBaseEditor::FreeInBackground(QString aText, QString aOtherText)
{
    // Small texts cost nothing worth moving.
    constexpr qsizetype LargeChars = 64 * 1024;
    if (aText.size() + aOtherText.size() >= LargeChars)
        FreeOnWorker(std::make_pair(std::move(aText), std::move(aOtherText)));
}

void TfraBaseEditor::FreeInBackground(QByteArray aText, QByteArray aOtherText)
{
    constexpr qsizetype LargeBytes = 128 * 1024;
    if (aText.size() + aOtherText.size() >= LargeBytes)
        FreeOnWorker(std::make_pair(std::move(aText), std::move(aOtherText)));
}

void TfraBaseEditor::Installed(TParseResultPtr aReplaced)
{
    ReleaseInBackground(std::move(aReplaced));
    // The token at the caret comes from the model.
    QueuePopupEditorUpdate();
}

void TfraBaseEditor::ClearParseResults()
{
    // "No model" is the truth for the current text; results of older texts stay out.
    Installed(FParseCycle->Clear());
    RebuildOutline();
}
