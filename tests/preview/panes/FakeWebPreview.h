// A preview that only answers who it is and which element is selected, for the panes that
// belong to one preview.
#pragma once

#include "interfaces/IWebPreview.h"

#include <QObject>

// Commands do nothing and queries give fixed answers: a local page with inspection on, no parent
// control and no source editor. As a QObject it can also serve as the sender by which a pane
// recognises its own preview's events.
class TFakeWebPreview final : public QObject, public IWebPreview
{
public:
    // Public, so that a test can select another element. The properties pane's test expects this
    // 42 in its rows.
    qint64 Selected = 42;
    QWidget* GetParentControl() const override { return nullptr; }
    QString GetURL() const override { return {}; }
    bool IsLocalFile() const override { return true; }
    qint64 GetWindowHandle() const override { return 1; }
    void LoadFromUrl(const QString&, bool) override {}
    bool QueryCloseWindow() override { return true; }
    void SetInspectOn(bool) override {}
    bool GetInspectOn() const override { return true; }
    void AboutToCloseWebPreview() override {}
    ICodeEditor* GetSourceHtmlCodeEditor() const override { return nullptr; }
    void FocusLinkedFileList() override {}
    void ToggleInspectMode() override {}
    qint64 GetSelectedHtmlNodeId() const override { return Selected; }
    void ReloadWebPage() override {}
    void ToggleHtmlNodePropsPane(bool) override {}
    void ZoomDefault() override {}
    void ZoomInBy(double) override {}
    QString GetFileName() const override { return {}; }
};
