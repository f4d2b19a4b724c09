// The code editor of style sheets. Each parse turns the text into its rule list and
// publishes the text, and the page previews that link the sheet are then told to reload
// it, so that a change of a rule shows without reloading the page.
#pragma once

#include "editors/BaseEditorFrame.h"

#include <QtGlobal>

class QTimer;

class TfraCssEditor final : public TfraBaseEditor
{
    Q_OBJECT

public:
    TfraCssEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                  TEditorServices aServices = {});
    ~TfraCssEditor() override;

    static QString GetSupportedFiles(const QString& aSeparator);
    static bool IsFileSupported(const QString& aFile);

    TZoLangType GetLangType() const override { return ltCss; }

    // Quiet time after the last published edit before the previews are told: a burst of
    // keystrokes reloads the sheet once.
    static constexpr int NotifyPreviewDelayMs = 50;

protected:
    bool HandleParseResult(const TParseResultPtr& aResult) override;

private:
    QTimer* FNotifyPreviewTimer;
};
