// The class reference of a code editor kind as the program registers it with the editor
// factory: it makes frames of kind T and hands each the services it was given.
#pragma once

#include "editors/EditorServices.h"
#include "editors/GenericEditorFrame.h"

#include <utility>

template <typename T> class TCodeEditorClassOf final : public TfraGenericEditorClass
{
public:
    explicit TCodeEditorClassOf(TEditorServices aServices) : FServices(std::move(aServices)) {}

    bool IsFileSupported(const QString& aFile) const override { return T::IsFileSupported(aFile); }
    TfraGenericEditor* Create(QWidget* aParent, IBrowserJsEngine* aJsEnv,
                              const QString& aFileName) const override
    {
        return new T(aParent, aJsEnv, aFileName, FServices);
    }

private:
    const TEditorServices FServices;
};
