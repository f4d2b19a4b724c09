#pragma once

#include "interfaces/LangForward.h"

#include <QtGlobal>

// The editor side of code completion, as the completion list window calls back into it.
// UI thread only.
class ICodeCompClient
{
public:
    virtual ~ICodeCompClient() = default;

    // Inserts the chosen item over the context's target; nothing when the text under the
    // target changed since the context was made.
    virtual void AcceptCodeCompleteItem(const TCodeCompItem& aCCItem,
                                        const TCodeCompContext& aCCContext) = 0;
    virtual int GetCurrentLinePixelHeight() const = 0;
    // Fills the caller's context for the caret; false when there is no context to complete.
    virtual bool GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const = 0;

protected:
    ICodeCompClient() = default;
    Q_DISABLE_COPY_MOVE(ICodeCompClient)
};
