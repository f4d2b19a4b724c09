#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Receives the string a script sent back under its value id.
using TAnonProcReceiveValueFromJs = std::function<void(const QString& aValue)>;

// The hidden browser the editors run scripts in (source formatting, the JavaScript outline).
// UI thread only; scripts run asynchronously and replies arrive through the event loop.
class IBrowserJsEngine
{
public:
    virtual ~IBrowserJsEngine() = default;

    // False when the browser cannot run scripts yet.
    virtual bool ExecJs(const QString& aJs) = 0;
    // The script must end by sending its result back under aValueId; aReturnValueProc then
    // runs once, on the UI thread. While aValueId is still waiting, a second request under it
    // is dropped: its script does not run.
    virtual void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                            TAnonProcReceiveValueFromJs aReturnValueProc) = 0;
    // Never repeats within one run; fit for a value id.
    virtual QString GenerateUniqueString() = 0;

protected:
    IBrowserJsEngine() = default;
    Q_DISABLE_COPY_MOVE(IBrowserJsEngine)
};
