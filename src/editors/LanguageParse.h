// One language's part in its editor's parse cycle, typed by the model the language makes:
// the parse that runs on a worker, the parameters it adds, and the steps run on the UI
// thread when a result is installed or dropped. The language reads the models back as its
// own type, never by a downcast that could fail.
#pragma once

#include "editors/EditorParseCycle.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

template <class TModel> struct TLanguageParse
{
    using TOutput = TParseOutputOf<TModel>;

    // Worker. aPrevious: the model installed when the task was made, when PassesPrevious
    // (else null).
    std::function<TOutput(const TParseTaskParams& aParams, const TModel* aPrevious,
                          const std::atomic<bool>& aCancel)>
        Parse{};
    // As TParseStrategy's.
    std::function<bool(TParseTaskParams& aParams)> Params{};
    bool PassesPrevious = false;
    // UI thread: aResult, holding aModel, was just installed; aReplaced is the model it
    // replaced (null when there was none).
    std::function<void(const TModel& aModel, const TParseResult& aResult, const TModel* aReplaced)>
        Installed{};
    std::function<void()> Cleared{};

    // The model of a result of a cycle this parse feeds. Each model such a cycle holds was
    // made by Parse, or installed by the language itself as a TModel: it is one.
    static const TModel* ModelOf(const TParseResult* aResult)
    {
        return aResult ? static_cast<const TModel*>(aResult->Model.get()) : nullptr;
    }

    // What the cycle runs.
    TParseStrategy Strategy() &&
    {
        TParseStrategy strategy;
        if (Parse)
            strategy.Parse = [parse = std::move(Parse)](const TParseTaskParams& aParams,
                                                        const std::atomic<bool>& aCancel) {
                TOutput typed = parse(
                    aParams, static_cast<const TModel*>(aParams.paramPreviousModel.get()), aCancel);
                TParseOutput output;
                output.Model = std::move(typed.Model);
                output.ProcessedContent = std::move(typed.ProcessedContent);
                output.ProcessedUtf8 = std::move(typed.ProcessedUtf8);
                output.ProcessedBody = std::move(typed.ProcessedBody);
                output.CssTokens = std::move(typed.CssTokens);
                return output;
            };
        strategy.Params = std::move(Params);
        strategy.PassesPrevious = PassesPrevious;
        if (Installed)
            strategy.Installed = [installed = std::move(Installed)](const TParseResult& aResult,
                                                                    const TParseResult* aReplaced) {
                installed(*ModelOf(&aResult), aResult, ModelOf(aReplaced));
            };
        strategy.Cleared = std::move(Cleared);
        return strategy;
    }
};
