#include "app/EditorFactory.h"

#include "foundation/ZoFileEncodingUtils.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/TfraGenericEditorClass.h"

TEditorFactory& TEditorFactory::Inst()
{
    static TEditorFactory factory;
    return factory;
}

void TEditorFactory::RegisterEditorClass(const TfraGenericEditorClass& aEdtrClass)
{
    FClasses.push_back(&aEdtrClass);
}

const TfraGenericEditorClass* TEditorFactory::GetEditorClass(const QString& aFile) const
{
    for (const TfraGenericEditorClass* kind : FClasses)
        if (kind->IsFileSupported(aFile))
            return kind;
    if (!FTextFileClass)
        return nullptr;
    try {
        return IsTextFile(aFile) ? FTextFileClass : nullptr;
    } catch (const EZoFileError&) {
        return nullptr;
    }
}
