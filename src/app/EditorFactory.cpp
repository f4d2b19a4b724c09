/*
 * Keeps the registered editor kinds and picks one for a file, by name first and by content only as
 * a fallback. Registration order matters, since the search stops at the first kind that accepts
 * the name.
 */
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

const TfraGenericEditorClass* TEditorFactory::GetEditorClass(const QString& aFile,
                                                             QByteArray* aReadBytes) const
{
    for (const TfraGenericEditorClass* kind : FClasses)
        if (kind->IsFileSupported(aFile))
            return kind;
    if (!FTextFileClass)
        return nullptr;
    try {
        QByteArray bytes = ReadFileToBytes(aFile);
        if (!IsTextBytes(bytes))
            return nullptr;
        // Filled only on this path; when a kind claims the name or the file is not text, the
        // caller's array stays untouched.
        if (aReadBytes)
            *aReadBytes = std::move(bytes);
        return FTextFileClass;
    } catch (const EZoFileError&) {
        return nullptr;
    }
}
