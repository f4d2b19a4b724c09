// A script engine the test answers by hand: it keeps every request and lets the test reply
// with a value or a failure, in any order.
#pragma once

#include "interfaces/IBrowserJsEngine.h"

#include <QString>

#include <vector>

class TFakeJsEngine final : public IBrowserJsEngine
{
public:
    struct TRequest
    {
        QString Script;
        QString ValueId;
        TAnonProcReceiveValueFromJs OnValue;
        TAnonProcJsFailed OnFailed;
    };

    bool ExecJs(const QString&) override { return true; }
    void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                    TAnonProcReceiveValueFromJs aReturnValueProc,
                                    TAnonProcJsFailed aFailedProc) override
    {
        Requests.push_back({aJs, aValueId, std::move(aReturnValueProc), std::move(aFailedProc)});
    }
    QString GenerateUniqueString() override { return QString::number(++FCounter); }

    // The oldest request whose script holds aPart, taken out; an empty one when none.
    TRequest Take(const QString& aPart)
    {
        for (auto it = Requests.begin(); it != Requests.end(); ++it)
            if (it->Script.contains(aPart)) {
                TRequest request = std::move(*it);
                Requests.erase(it);
                return request;
            }
        return {};
    }
    int Count(const QString& aPart) const
    {
        int n = 0;
        for (const TRequest& request : Requests)
            n += request.Script.contains(aPart) ? 1 : 0;
        return n;
    }

    std::vector<TRequest> Requests;

private:
    int FCounter = 0;
};
