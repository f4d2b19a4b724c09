// The registry of editor frame kinds: which frame edits a file. Kinds are asked in
// registration order and the first that claims the file by its name wins; a file no kind
// claims but that holds text goes to the plain-text kind; anything else gets no editor.
// Filled once at start-up (RegisterEditorClasses in the start-up code), UI thread only.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class TfraGenericEditorClass;

class TEditorFactory
{
public:
    // The program's registry, empty until the start-up registers the editor frames.
    static TEditorFactory& Inst();

    TEditorFactory() = default;
    TEditorFactory(const TEditorFactory&) = delete;
    TEditorFactory& operator=(const TEditorFactory&) = delete;

    // The kind is not owned; kinds are stateless objects that live for the whole run.
    void RegisterEditorClass(const TfraGenericEditorClass& aEdtrClass);
    // The kind that edits text files no registered kind claims (the plain-text editor's).
    void SetTextFileClass(const TfraGenericEditorClass* aClass) { FTextFileClass = aClass; }

    // nullptr when no kind fits. Reads the file when no kind claims its name, to tell text
    // from binary; a file that cannot be read is not text. The bytes read then go to
    // aReadBytes when given, so that the editor need not read the file again.
    const TfraGenericEditorClass* GetEditorClass(const QString& aFile,
                                                 QByteArray* aReadBytes = nullptr) const;

    int ClassCount() const { return int(FClasses.size()); }

private:
    std::vector<const TfraGenericEditorClass*> FClasses;
    const TfraGenericEditorClass* FTextFileClass = nullptr;
};
