// The code editor of scripts. Its outline lists the objects and functions the script
// declares, nested as in the source, and follows the caret. The outline is made in two
// steps: the script engine runs the outline script over the current text ("AstInJson",
// see lang/ZoJsParser.h), then the editor's parse task turns that JSON into tokens.
//
// One outline request per editor is in flight; edits made meanwhile ask again once it
// answers, and a reply for a text that changed since is dropped. A text that does not parse
// keeps the last outline, whose positions follow the edits until a new one arrives.
#pragma once

#include "editors/BaseEditorFrame.h"
#include "editors/JsOutlineFollow.h"

class TfraJavaScriptEditor final : public TfraBaseEditor
{
    Q_OBJECT

public:
    TfraJavaScriptEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                         TEditorServices aServices = {});

    static QString GetSupportedFiles(const QString& aSeparator);
    // ".js", and ".ts" when the file holds text (MPEG transport streams are ".ts" too).
    static bool IsFileSupported(const QString& aFile);

    TZoLangType GetLangType() const override { return ltJs; }
    bool SupportsWebPreview() const override { return false; }

    void TryStartParserThread(int aWaitMs) override;

    // The script that asks for the outline of aText under aValueId.
    static QString OutlineScript(const QString& aText, const QString& aValueId);
    // An outline request is waiting for the script engine.
    bool IsOutlineRequestInFlight() const { return FOutlineInFlight; }
    const TJsOutlineFollow& Follow() const { return FFollow; }

protected:
    void EditorModified(int aModificationType, int aPosition, int aLength) override;

private:
    void OutlineReplied(const QString& aAstInJson, qint64 aRevision, int aWaitMs);
    void OutlineFailed();
    const TZoToken* TokenAtCaret() const;
    bool PickToken(const TZoToken& aToken);

    QByteArray FAstInJson;
    bool FOutlineInFlight = false;
    // Edits arrived while a request was in flight.
    bool FOutlineOwed = false;
    TJsOutlineFollow FFollow;
};
