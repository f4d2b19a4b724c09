#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

// Receives the string a script sent back under its value id.
using TAnonProcReceiveValueFromJs = std::function<void(const QString& aValue)>;
// Told instead when no value will come: the script threw or sent nothing, the reply timed
// out, or the engine's page died.
using TAnonProcJsFailed = std::function<void(const QString& aError)>;

// The hidden browser the editors run scripts in (source formatting, the JavaScript outline).
// UI thread only; scripts run asynchronously and replies arrive through the event loop.
class IBrowserJsEngine
{
public:
    virtual ~IBrowserJsEngine() = default;

    // False when the browser cannot run scripts yet.
    virtual bool ExecJs(const QString& aJs) = 0;
    // The script must send its result back under aValueId (tessApp.SendStringValueToHostApp)
    // before it returns; then aReturnValueProc runs once, on the UI thread, else aFailedProc
    // does (when given). Either way the request stops waiting. While aValueId is still
    // waiting, a second request under it is dropped: its script does not run.
    virtual void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                            TAnonProcReceiveValueFromJs aReturnValueProc,
                                            TAnonProcJsFailed aFailedProc) = 0;
    void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                    TAnonProcReceiveValueFromJs aReturnValueProc)
    {
        ExecJsAndHandleReturnValue(aJs, aValueId, std::move(aReturnValueProc), {});
    }
    // Never repeats within one run; fit for a value id.
    virtual QString GenerateUniqueString() = 0;

protected:
    IBrowserJsEngine() = default;
    Q_DISABLE_COPY_MOVE(IBrowserJsEngine)
};
