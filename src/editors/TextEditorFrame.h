// The code editor of text files without an editor of their own: ".txt" files, and every
// other file that holds text; JSON and XML files get their colours and folding from the
// language processors. It has no outline, no beautifier and no preview of its own; its text
// is published when loaded and again after edits.
#pragma once

#include "editors/BaseEditorFrame.h"

class TfraTextEditor final : public TfraBaseEditor
{
    Q_OBJECT

public:
    // Plain text in the code editors' monospace font, in their default colours.
    TfraTextEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                   TEditorServices aServices = {});

    static QString GetSupportedFiles(const QString& aSeparator);
    static bool IsFileSupported(const QString& aFile);

    bool SupportsWebPreview() const override { return false; }
};
